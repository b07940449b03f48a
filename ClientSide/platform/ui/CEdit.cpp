/*
 * Creates an edit window, registering the classes first if needed, and forwards calls to it as
 * messages. Text, selection and line counts stay in the window.
 */
#include "platform/ui/CEdit.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogManager.h"

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!plat::EnsureDialogClasses()) return FALSE;
  return CWnd::Create(kEditClassName, "", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end) {
  // The casts keep -1 as all ones, so both special values reach the control intact.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
