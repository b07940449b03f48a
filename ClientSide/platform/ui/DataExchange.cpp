/*
 * Moves values between a dialog's members and its controls, in the direction m_bSaveAndValidate
 * gives. PrepareCtrl finds the control and marks the exchange failed when there is none; the DDX
 * functions then return early, so one missing control does not stop the calls after it.
 */
#include "platform/ui/DataExchange.h"

#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id) : nullptr;
  if (!control) Fail();
  return control;
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  HWND control = exchange->PrepareCtrl(id);
  if (!control) return;
  if (!exchange->m_bSaveAndValidate) {
    ::SetWindowTextA(control, value);
    return;
  }
  int length = ::GetWindowTextLengthA(control);
  // The length leaves out the terminator, hence the extra byte; the zero fill keeps the buffer a
  // valid string even if nothing is copied.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowTextA(control, buffer.data(), length + 1);
  value = buffer.data();
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND control = exchange->PrepareCtrl(id);
  if (!control) return;
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0)) == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
  else
    ::SendMessageA(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DDX_Slider(CDataExchange* exchange, int id, int& value) {
  HWND control = exchange->PrepareCtrl(id);
  if (!control) return;
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(control, TBM_GETPOS, 0, 0));
  else
    ::SendMessageA(control, TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // An object that already has a window is left alone, so repeated exchanges do not subclass it
  // again.
  if (control.GetSafeHwnd()) return;
  HWND window = exchange->PrepareCtrl(id);
  if (window && !control.SubclassWindow(window)) exchange->Fail();
}
