// Transport: the automation methods that move the media, the bar's messages (play, pause,
// stop, the seek thumb, the volume button), volume and mute, and the toggle commands.
#include "control/CTivanoCtrl.h"

#include "player/CPlayer.h"
#include "player/RefTime.h"

namespace {

// Holds the section for one scope.
class SCOPED_CAPABILITY SectionLock {
 public:
  // The annotations tell Clang's thread-safety analysis that the section is held from here to the
  // end of the scope.
  explicit SectionLock(CCriticalSection& section) ACQUIRE(section) : m_section(section) { m_section.Lock(); }
  ~SectionLock() RELEASE() { m_section.Unlock(); }
  // A copy would unlock the section a second time.
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;

 private:
  CCriticalSection& m_section;
};

}  // namespace

long CTivanoCtrl::Play() {
  if (!IsControlReady() || !m_pPlayer) return 0;
  if (!m_pPlayer->Play()) return 0;
  // Starting the timer anew puts the first tick a full period after this call.
  if (m_bPlayTimer) KillTimer(IDT_PLAY);
  SetTimer(IDT_PLAY, TIMER_PERIOD_MS, nullptr);
  m_bPlayTimer = TRUE;
  // Without a known duration there is no range for the thumb to move in, so seeking is disabled,
  // and stopping with it.
  if (m_pPlayer->IsDurationUnknown()) {
    m_wndControlBar.SetItemState(BarItemSeek, ItemDisabled);
    m_wndControlBar.SetItemState(BarItemStop, ItemDisabled);
  }
  // While muted, the player is left at the zero volume that OnSetMute gave it.
  if (!m_bMute) m_pPlayer->SetVolume(m_nVolume);
  return 0;
}

long CTivanoCtrl::Pause() {
  if (IsControlReady() && m_pPlayer) m_pPlayer->Pause();
  return 0;
}

long CTivanoCtrl::Stop() {
  if (IsControlReady() && m_pPlayer) m_pPlayer->Stop();
  return 0;
}

long CTivanoCtrl::Close() {
  if (!IsControlReady()) return 0;
  // The countdown ends first, so a waiting event cannot open the media after this call.
  if (m_bCountdownTimer) {
    KillTimer(IDT_COUNTDOWN);
    m_bCountdownTimer = FALSE;
    m_dEventClock = 0.0;
  }
  // The URL and the name are cleared only if a medium was open; closing during the countdown keeps
  // them.
  if (m_pPlayer && m_pPlayer->IsOpen()) {
    m_pPlayer->CloseMedia();
    m_strLastURL = "";
    m_strMediaURL = "";
    m_strMediaName = "";
  }
  return 0;
}

long CTivanoCtrl::SetPos(double nPos) {
  if (!IsControlReady() || !m_pPlayer) return 0;
  SectionLock lock(m_csPlayer);
  m_pPlayer->SetPosition(nPos);
  // The bar works in whole seconds, while the player gets the exact position.
  m_wndControlBar.SetPosition(plat::WholeSeconds(nPos));
  return 0;
}

double CTivanoCtrl::GetPos() {
  if (!IsControlReady() || !m_pPlayer) return 0.0;
  return m_pPlayer->GetPosition();
}

double CTivanoCtrl::GetDuration() {
  if (!IsControlReady() || !m_pPlayer) return 0.0;
  return m_pPlayer->GetDuration();
}

void CTivanoCtrl::OnSeekTrack() {
  // Later moves of the same drag stop here. Otherwise they would save the paused state over the
  // playing one, and EndScrub would not resume.
  if (!IsControlReady() || !m_pPlayer || m_bScrubPaused) return;
  m_nSavedState = m_pPlayer->GetState();
  if (m_nSavedState == PLAYER_PLAYING) {
    m_bScrubPaused = TRUE;
    m_pPlayer->EnsurePaused(TRUE);
  }
}

void CTivanoCtrl::OnSeek() {
  if (!IsControlReady() || !m_pPlayer) return;
  SectionLock lock(m_csPlayer);
  DWORD target = static_cast<DWORD>(m_wndControlBar.GetPosition());
  if (m_pPlayer->HasSelection()) {
    const double start = m_pPlayer->GetSelectionStart();
    const double end = m_pPlayer->GetSelectionEnd();
    // The thumb is held inside the selection in whole seconds, fractions cut off: for 10.5 to
    // 20.9, a thumb at 5 goes to 10 and one at 25 to 20.
    if (start > target) target = static_cast<DWORD>(start);
    if (end != -1.0 && target > static_cast<DWORD>(end)) target = static_cast<DWORD>(end);
    m_wndControlBar.SetPosition(static_cast<LONG>(target));
  }
  m_wndControlBar.SetItemState(BarItemSeek, ItemDisabled);
  m_pPlayer->SetPosition(static_cast<double>(target));
  m_wndControlBar.SetItemState(BarItemSeek, ItemEnabled);
  // Playback resumes only after the new position is set.
  EndScrub();
}

void CTivanoCtrl::OnSeekEnd() {
  if (!IsControlReady() || !m_pPlayer) return;
  EndScrub();
}

void CTivanoCtrl::EndScrub() {
  m_bScrubPaused = FALSE;
  // A drag that began paused or stopped leaves the player that way.
  if (m_nSavedState == PLAYER_PLAYING) m_pPlayer->EnsurePaused(FALSE);
}

void CTivanoCtrl::OnVolumePopup() {
  if (!IsControlReady() || !m_pVolDlg) return;
  CRect rect;
  m_wndControlBar.GetClientRect(&rect);
  const int width = rect.Width();
  m_wndControlBar.ClientToScreen(&rect);
  m_pVolDlg->SetMute(m_bMute);
  m_pVolDlg->SetVolume(m_nVolume);
  // The popup's left edge lies 20 pixels inside the bar's right edge: a bar at 100 with a width of
  // 400 puts it at 480.
  m_pVolDlg->SetWindowPos(&CWnd::wndTop, rect.left + width - 20, rect.bottom, 0, 0, SWP_NOSIZE);
  m_pVolDlg->ShowWindow(SW_SHOW);
}

void CTivanoCtrl::OnSetVolume(WPARAM wParam) {
  m_nVolume = static_cast<long>(wParam);
  if (IsControlReady() && m_pPlayer) m_pPlayer->SetVolume(m_nVolume);
}

void CTivanoCtrl::OnSetMute(WPARAM wParam) {
  m_bMute = wParam ? TRUE : FALSE;
  if (!IsControlReady() || !m_pPlayer) return;
  // m_nVolume is untouched by muting, so a volume of 70 returns when the mute ends.
  m_pPlayer->SetVolume(m_bMute ? 0 : m_nVolume);
  m_wndControlBar.SetItemFlag(BarItemVolume, m_bMute);
}

void CTivanoCtrl::ToggleProperty(BOOL& bMember, void (CTivanoCtrl::*pNotify)()) {
  // Any non-zero value counts as on and becomes 0. The change comes first because the notification
  // reads the member.
  bMember = bMember == 0 ? 1 : 0;
  (this->*pNotify)();
}
