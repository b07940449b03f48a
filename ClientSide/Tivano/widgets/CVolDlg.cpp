/*
 * Keeps a slider position and a mute flag in step with the dialog's two controls and passes the
 * user's changes to the parent. The setters store a member and push it out with UpdateData(FALSE);
 * the getters pull the controls in with UpdateData(TRUE) before they answer. Each exchange carries
 * both values, so setting one also rewrites the other from its member.
 */
#include "widgets/CVolDlg.h"

#include "platform/ui/ControlMessages.h"
#include "resources/Resource.h"

namespace {

constexpr int kLoudest = 100;

}  // namespace

CVolDlg::CVolDlg(CWnd* pParent) : CDialog(IDD_VOLDLG, pParent), m_pControl(pParent) {}

void CVolDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SLIDER_VOLUME, m_slider);
  DDX_Slider(pDX, IDC_SLIDER_VOLUME, m_nSliderPos);
  DDX_Check(pDX, IDC_CHECK_MUTE, m_bMute);
}

BOOL CVolDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base call above runs the first exchange, without which the slider object has no window
  // yet.
  if (m_slider.GetSafeHwnd()) m_slider.SetRange(0, kLoudest, FALSE);
  return TRUE;
}

void CVolDlg::SetMute(BOOL bMute) {
  m_bMute = bMute;
  UpdateData(FALSE);
  if (m_slider.GetSafeHwnd()) m_slider.EnableWindow(!bMute);
}

void CVolDlg::SetVolume(int nVolume) {
  // Volume 80 is stored as 20, and GetVolume turns 20 back into 80.
  m_nSliderPos = kLoudest - nVolume;
  UpdateData(FALSE);
}

BOOL CVolDlg::GetMute() {
  UpdateData(TRUE);
  return m_bMute;
}

int CVolDlg::GetVolume() {
  UpdateData(TRUE);
  return kLoudest - m_nSliderPos;
}

BOOL CVolDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_CHECK_MUTE && HIWORD(wParam) == BN_CLICKED) {
    OnMute();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CVolDlg::OnMute() {
  if (!m_slider.GetSafeHwnd()) return;
  // GetMute also refreshes m_bMute from the box, so it must run before the send, which reads that
  // member.
  m_slider.EnableWindow(!GetMute());
  SendToControl(WM_CTL_SETMUTE, static_cast<WPARAM>(m_bMute));
}

void CVolDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // A drag reports every step, so the sound follows the thumb; every action, drag, channel
  // click or key, ends with TB_ENDTRACK, which reports where the slider came to rest.
  if (nSBCode == TB_THUMBTRACK)
    SendToControl(WM_CTL_SETVOLUME, static_cast<WPARAM>(kLoudest - static_cast<int>(nPos)));
  else if (nSBCode == TB_ENDTRACK)
    SendToControl(WM_CTL_SETVOLUME, static_cast<WPARAM>(GetVolume()));
  CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CVolDlg::OnNcActivate(BOOL bActive) {
  if (!bActive) ShowWindow(SW_HIDE);
  return CDialog::OnNcActivate(bActive);
}

void CVolDlg::SendToControl(UINT message, WPARAM wParam) const {
  if (m_pControl) m_pControl->SendMessage(message, wParam, 0);
}
