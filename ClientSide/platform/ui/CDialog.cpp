/*
 * Builds dialog windows from templates and runs them modally or modeless. DoModal and EndDialog
 * work together through the modal flags: EndDialog only records the result and wakes the loop, and
 * DoModal then takes the window down. Commands arrive in OnCommand and go to OnOK or OnCancel,
 * which finish through EndDialog. UpdateData moves values between controls and members by way of
 * DoDataExchange, which derived classes override.
 */
#include "platform/ui/CDialog.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowApi.h"

namespace {

// A modal dialog's owner is the top-level window its parent sits in.
HWND TopLevelOf(CWnd* parent) {
  if (!parent || !parent->GetSafeHwnd()) return nullptr;
  HWND window = parent->GetSafeHwnd();
  while ((::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) && ::GetParent(window)) window = ::GetParent(window);
  return window;
}

}  // namespace

BOOL CDialog::CreateDialogWindow(HWND owner) {
  HINSTANCE instance = AfxGetResourceHandle();
  const plat::DialogTemplate* dialogTemplate = plat::FindDialogTemplate(instance, m_nIDTemplate);
  if (!dialogTemplate) return FALSE;
  return plat::CreateDialogFromTemplate(*dialogTemplate, instance, owner, this, 0) ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
  // An object that already has a window cannot be run again until that window is gone.
  if (m_hWnd) return -1;
  HWND owner = TopLevelOf(m_pParentWnd);
  // An owner that was disabled beforehand, for example by an outer dialog, must stay disabled
  // afterwards, so the old state is remembered.
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  m_bModal = true;
  // Reset before the window is built, so an EndDialog called during creation is kept. The dialog
  // is then not shown, and the loop's end condition already holds.
  m_bEnded = false;
  m_nModalResult = -1;
  // The owner is disabled first, so a click on it cannot reach it while the dialog is up.
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  if (CreateDialogWindow(owner) && m_hWnd) {
    // A copy of the handle lets the loop test the window without relying on the member, which is
    // checked afresh after the loop.
    HWND dialog = m_hWnd;
    if (!m_bEnded) ::ShowWindow(dialog, SW_SHOW);
    plat::RunModalLoop([this, dialog] { return m_bEnded || !::IsWindow(dialog); });
  }
  // Enabled again before the dialog goes, so activation returns to the owner.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DestroyWindow();
  }
  if (ownerWasEnabled && ::IsWindow(owner)) ::SetActiveWindow(owner);
  m_bModal = false;
  return m_bEnded ? m_nModalResult : -1;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (m_hWnd) return FALSE;
  m_nIDTemplate = templateId;
  // Without a parent here, the one given to the constructor stays in use.
  if (parent) m_pParentWnd = parent;
  HINSTANCE instance = AfxGetResourceHandle();
  const plat::DialogTemplate* dialogTemplate = plat::FindDialogTemplate(instance, templateId);
  if (!dialogTemplate) return FALSE;
  // A child template needs its direct parent; other dialogs are owned by the top-level window
  // around it.
  HWND owner = (dialogTemplate->style & WS_CHILD) ? (m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr)
                                                  : TopLevelOf(m_pParentWnd);
  if (!plat::CreateDialogFromTemplate(*dialogTemplate, instance, owner, this, 0)) return FALSE;
  if (m_hWnd && (dialogTemplate->style & WS_VISIBLE)) ::ShowWindow(m_hWnd, SW_SHOW);
  return m_hWnd ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
  // The modeless branch keeps the window, so Create returns FALSE until it is destroyed.
  if (m_bModal) {
    m_nModalResult = result;
    m_bEnded = true;
    // The loop may be waiting; a message wakes it to see that it is done.
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
  } else if (m_hWnd) {
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (!m_hWnd) return FALSE;
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return exchange.Failed() ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// Fills the controls from the members through DoDataExchange. An override that skips this base
// call has to load them itself.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange fails, the dialog stays open and OnCommand still reports the command as
  // handled.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  // Notifications other than a click (focus changes of BS_NOTIFY buttons) are not commands.
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
  }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled here without passing through CWnd::WindowProc; the result of OnInitDialog becomes the
  // message's result.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::CenterWindow(CWnd* alternateOwner) {
  if (!m_hWnd) return;
  // Without an alternate, the dialog is centred over its own parent or owner.
  HWND over = alternateOwner ? alternateOwner->GetSafeHwnd() : ::GetParent(m_hWnd);
  plat::CentreWindow(m_hWnd, over);
}

void CDialog::NextDlgCtrl() const { plat::NextTabStop(m_hWnd, ::GetFocus(), false); }
void CDialog::PrevDlgCtrl() const { plat::NextTabStop(m_hWnd, ::GetFocus(), true); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control && control->GetSafeHwnd()) ::SetFocus(control->GetSafeHwnd());
}
