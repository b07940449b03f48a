#pragma once
// The error dialog: a modal dialog (template 205) with a warning icon, the error's message in a
// read-only edit, Close, and a Details button that unfolds a lower panel with the details. It
// reads the control's error record, which the control binds once and keeps owning; while the
// dialog is open the control can push a newer error into it. The control holds the dialog by
// value; everything runs on the control's window thread.
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "widgets/ErrorSource.h"

class CErrorDlg : public CDialog {
 public:
  // The window's whole height, caption and frame included, while the details are folded away.
  static constexpr int kFoldedHeight = 108;

  explicit CErrorDlg(CWnd* pParent = nullptr);

  // Opens the dialog folded; clears the shown flag however the loop ends.
  INT_PTR DoModal() override;

  void SetError(ErrorSource* pError);
  // The window the next opening belongs to (the control's): the dialog is owned by its top-level
  // window, which is disabled while the dialog runs, and opens centred over it. Null: none.
  void SetOwnerWindow(CWnd* pOwner);
  // Set before each opening: a non-empty name titles the dialog "<name> Player".
  void SetCompanyName(const CString& strCompanyName);
  BOOL IsShown() const;
  // Copies the record's message and details into the open dialog and enables Details exactly
  // when there are details. Without a record nothing changes.
  void RefreshFromError();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Close: the record is cleared, then the dialog ends with IDOK.
  void OnOK() override;
  // Escape and the close command: the record stays as it is.
  void OnCancel() override;

 private:
  void OnDetails();

  CStatic m_icon;
  CString m_strDetails;
  CString m_strMessage;
  CRect m_rectUnfolded;  // the window rectangle at opening, on the screen
  CRect m_rectFolded;    // (0, 0, unfolded width, kFoldedHeight)
  BOOL m_bUnfolded = FALSE;
  BOOL m_bShown = FALSE;
  ErrorSource* m_pError = nullptr;  // bound once, not owned
  CString m_strCompanyName;
};
