#pragma once
// The class library's dialog. DoModal runs the dialog modally: it disables the owner, builds the
// window from the template, and runs a nested message loop that the dialog owns until EndDialog
// (timers, paint and sent messages keep flowing meanwhile); Create builds a modeless one. Enter,
// Escape and the close command reach OnOK and OnCancel. A CDialog lives on the thread that runs
// or creates it.
#include "platform/ui/CWnd.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"

typedef intptr_t INT_PTR;

class CDialog : public CWnd {
 public:
  // The window-class form stays callable beside the template form.
  using CWnd::Create;
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

  // The EndDialog value (IDOK, IDCANCEL ...); -1 when the window could not be made or the loop
  // ended without EndDialog (WM_QUIT, a cancelled thread, the window destroyed).
  virtual INT_PTR DoModal();
  // Modeless: the window exists, shown when the template has WS_VISIBLE. FALSE on failure.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Modal: ends the loop with `result`. Modeless: hides the dialog.
  void EndDialog(int result);

  // Runs DoDataExchange in the direction asked for; FALSE when a control was missing.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual BOOL OnInitDialog();
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // UpdateData(TRUE), then EndDialog(IDOK) when that succeeded.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* exchange);
  // IDOK and IDCANCEL as OnOK and OnCancel; derived classes handle their controls' commands and
  // call this for the rest.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Builds the window for DoModal, owned by `owner`; the message box makes its own.
  virtual BOOL CreateDialogWindow(HWND owner);

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 private:
  bool m_bModal = false;
  bool m_bEnded = false;
  int m_nModalResult = -1;
};
