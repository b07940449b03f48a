#pragma once
// Dialog data exchange: a dialog's DoDataExchange moves values between its members and its
// controls, into the controls (UpdateData(FALSE)) or out of them (UpdateData(TRUE)). A control
// that is missing fails the exchange (UpdateData gives FALSE) and leaves the member unchanged.
// Runs on the dialog's thread.
#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // The control `id` of the dialog, or null (and the exchange marked failed).
  HWND PrepareCtrl(int id);
  void Fail() { m_failed = true; }
  bool Failed() const { return m_failed; }

  BOOL m_bSaveAndValidate;  // TRUE: from the controls into the members
  CWnd* m_pDlgWnd;

 private:
  bool m_failed = false;
};

void DDX_Text(CDataExchange* exchange, int id, CString& value);
// Check boxes: BST_UNCHECKED or BST_CHECKED.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// Trackbars: the thumb's position.
void DDX_Slider(CDataExchange* exchange, int id, int& value);
// Ties `control` to the dialog's control `id` the first time (the object then gets its
// messages); later exchanges leave it as it is.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
