/*
 * Shows finished text in an OK box, with an error icon on request.
 */
#include "images/ImageMessage.h"

#include "platform/ui/MessageBox.h"

void ShowImageMessage(const CString& strText, ImageMessageIcon icon) {
  AfxMessageBox(strText, MB_OK | (icon == ImageMessageIcon::Error ? MB_ICONERROR : 0u));
}
