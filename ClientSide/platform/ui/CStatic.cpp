/*
 * Wraps a static window: Create gives FALSE without making a window when the dialog classes cannot
 * be registered, and the icon is set and read purely by message.
 */
#include "platform/ui/CStatic.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogManager.h"

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!plat::EnsureDialogClasses()) return FALSE;
  return CWnd::Create(kStaticClassName, text, style, rect, parent, id);
}

HICON CStatic::SetIcon(HICON icon) {
  return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
}

HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
