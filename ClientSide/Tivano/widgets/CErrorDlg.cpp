#include "widgets/CErrorDlg.h"

#include "platform/ui/ControlMessages.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

CErrorDlg::CErrorDlg(CWnd* pParent) : CDialog(IDD_ERRORDLG, pParent) {}

INT_PTR CErrorDlg::DoModal() {
  INT_PTR result = CDialog::DoModal();
  // The loop can also end without Close or Escape (WM_QUIT, a cancelled thread, the window
  // destroyed); the control must not take the dialog for open after that, or no later error
  // would show one.
  m_bShown = FALSE;
  return result;
}

void CErrorDlg::SetError(ErrorSource* pError) { m_pError = pError; }

void CErrorDlg::SetOwnerWindow(CWnd* pOwner) { m_pParentWnd = pOwner; }

void CErrorDlg::SetCompanyName(const CString& strCompanyName) { m_strCompanyName = strCompanyName; }

BOOL CErrorDlg::IsShown() const { return m_bShown; }

void CErrorDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STATIC_ICON, m_icon);
  DDX_Text(pDX, IDC_STATIC_DETAILS, m_strDetails);
  DDX_Text(pDX, IDC_EDIT_MESSAGE, m_strMessage);
}

BOOL CErrorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_icon.SetIcon(LoadIcon(nullptr, IDI_EXCLAMATION));
  if (!m_strCompanyName.IsEmpty()) {
    CString strTitle;
    strTitle.Format("%s Player", static_cast<LPCSTR>(m_strCompanyName));
    SetWindowText(strTitle);
  }
  MessageBeep(MB_OK);
  // The template's height is the unfolded one; the dialog opens showing only what lies above the
  // details panel and grows at its bottom edge when unfolded.
  GetWindowRect(&m_rectUnfolded);
  m_rectFolded.SetRect(0, 0, m_rectUnfolded.Width(), kFoldedHeight);
  SetWindowPos(&wndTop, 0, 0, m_rectFolded.Width(), m_rectFolded.Height(), SWP_NOMOVE | SWP_NOZORDER);
  m_bUnfolded = FALSE;
  m_bShown = TRUE;
  RefreshFromError();
  return TRUE;
}

void CErrorDlg::RefreshFromError() {
  CWnd* pDetailsButton = GetDlgItem(IDC_BUTTON_DETAILS);
  if (!m_pError) return;
  m_strMessage = m_pError->GetText();
  m_strDetails = m_pError->GetDetails();
  if (pDetailsButton) pDetailsButton->EnableWindow(!m_strDetails.IsEmpty());
  UpdateData(FALSE);
}

BOOL CErrorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_BUTTON_DETAILS && HIWORD(wParam) == BN_CLICKED) {
    OnDetails();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CErrorDlg::OnDetails() {
  m_bUnfolded = !m_bUnfolded;
  const CRect& rect = m_bUnfolded ? m_rectUnfolded : m_rectFolded;
  if (CWnd* pDetailsButton = GetDlgItem(IDC_BUTTON_DETAILS))
    pDetailsButton->SetWindowText(m_bUnfolded ? "&Details <<" : "&Details >>");
  SetWindowPos(&wndTop, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

void CErrorDlg::OnOK() {
  m_bShown = FALSE;
  if (m_pError) m_pError->Clear();
  CDialog::OnOK();
}

void CErrorDlg::OnCancel() {
  m_bShown = FALSE;
  CDialog::OnCancel();
}
