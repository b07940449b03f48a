#include "images/ImageMessage.h"

#include <cstdio>

// FIXME: the layer's modal message box (OK button, with the error icon when asked) replaces this
// once the dialogs are in; until then the same text goes to the standard error stream.
void ShowImageMessage(const CString& strText, [[maybe_unused]] ImageMessageIcon icon) {
  std::fprintf(stderr, "%s\n", static_cast<LPCSTR>(strText));
}
