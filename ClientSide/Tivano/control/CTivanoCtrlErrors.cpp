// Errors reaching the host (the Errors event and the error dialog), the engine's and the
// control's own, and the Help command, which opens the help page in the desktop's browser.
#include "control/CTivanoCtrl.h"

#include "net/CDownloadFile.h"
#include "platform/reg/ProductSettings.h"
#include "platform/ui/MessageBox.h"
#include "player/CPlayer.h"
#include "resources/Resource.h"

namespace {
const char kHelpPath[] = "/clntocx/Playerhelp.asp";
}

LRESULT CTivanoCtrl::OnPopupError(WPARAM wParam, LPARAM lParam) {
  const CString text = m_pPlayer ? m_pPlayer->GetErrorText() : CString("Error");
  // What the graph says beyond its result (the element a medium needs, say) is a detail line.
  const CString detail = m_pPlayer ? m_pPlayer->GetErrorDetail() : CString();
  ShowError(static_cast<long>(wParam), lParam == 1, text, detail);
  return 0;
}

void CTivanoCtrl::ShowError(long code, bool bNumbered, const CString& text, const CString& detail) {
  if (m_errorDlg.IsShown()) {
    // The open dialog keeps the first error's code and message and gathers the new text.
    m_error.AddDetail(text, FALSE);
    if (!detail.IsEmpty()) m_error.AddDetail(detail, FALSE);
    m_errorDlg.RefreshFromError();
    FireEvent(EVENTID_ERRORS, EVENT_PARAM(VTS_I4 VTS_BSTR VTS_BSTR), code, static_cast<LPCSTR>(m_error.GetText()),
              static_cast<LPCSTR>(m_error.GetDetails()));
    return;
  }
  if (bNumbered) {
    CString message;
    if (!message.LoadString(IDS_NETWORK_ERROR)) message = "Operation Failed";
    m_error.Set(code, message);
    m_error.AddDetail(text, FALSE);
    CString details = text;
    if (!detail.IsEmpty()) {
      m_error.AddDetail(detail, FALSE);
      details += "\r\n" + detail;
    }
    FireEvent(EVENTID_ERRORS, EVENT_PARAM(VTS_I4 VTS_BSTR VTS_BSTR), code, static_cast<LPCSTR>(message),
              static_cast<LPCSTR>(details));
  } else {
    FireEvent(EVENTID_ERRORS, EVENT_PARAM(VTS_I4 VTS_BSTR VTS_BSTR), code, static_cast<LPCSTR>(text),
              static_cast<LPCSTR>(detail));
    m_error.Set(code, text);
    if (!detail.IsEmpty()) m_error.AddDetail(detail, FALSE);
  }
  // A control whose window is going shows no dialog: the error still reaches the host.
  if (m_bShowErrorPopup && !m_bDestroying) {
    m_errorDlg.SetCompanyName(m_strCompanyName);
    // Made without a window (the control's did not exist yet), the dialog is given it now: it
    // belongs to the host's window, over which it opens and which waits while it is up.
    m_errorDlg.SetOwnerWindow(this);
    m_errorDlg.DoModal();
    InvalidateControl(nullptr, TRUE);
  }
}

CString CTivanoCtrl::FindBrowser() { return CDownloadFile::GetDefaultBrowser(); }

CString CTivanoCtrl::GetHelpLocator() {
  CString locator;
  if (!locator.LoadString(IDS_HELP_URL)) return "";
  // The page's host is a deployment setting; the string's host stands when none is set.
  const std::string host = plat::ReadTextSetting("HelpHost", "");
  if (host.empty()) return locator;
  return CString("http://") + host.c_str() + kHelpPath;
}

void CTivanoCtrl::OnHelpCommand() {
  // Another program's windows are not in this process's window tree, so a browser that still
  // runs cannot be raised from here: the second Help leaves it as it is.
  if (m_piHelp) {
    if (m_piHelp->IsRunning()) return;
    m_piHelp.reset();
  }
  const CString locator = GetHelpLocator();
  const CString browser = locator.IsEmpty() ? CString() : FindBrowser();
  if (!browser.IsEmpty()) {
    // An argument vector, never a shell: the locator reaches the browser as one argument.
    m_piHelp = plat::Process::Start({static_cast<const char*>(browser), static_cast<const char*>(locator)});
    if (m_piHelp) return;
  }
  MessageBeep(0);
  MessageBox("Unable to launch default web browser", "Error", MB_OK);
}
