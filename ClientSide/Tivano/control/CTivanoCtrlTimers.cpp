// The control's two one-second timers: the play tick, which moves the bar, reports the time and
// ends the media at the selection's end (its end-of-media step also runs as soon as the graph
// reports the end), and the event clock, which opens the media at the event's start and closes
// it once the event is over.
#include "control/CTivanoCtrl.h"

#include "player/CPlayer.h"

void CTivanoCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_PLAY) {
    OnPlayTick();
  } else if (nIDEvent == IDT_COUNTDOWN) {
    OnCountdownTick();
  }
  COleControl::OnTimer(nIDEvent);
}

void CTivanoCtrl::OnPlayTick() {
  RunAsPlayTick([this](CPlayer& player) {
    const int state = player.GetState();
    if (state == PLAYER_PAUSED || state == PLAYER_STOPPED) {
      KillTimer(IDT_PLAY);
      m_bPlayTimer = FALSE;
    }
    if (player.IsStreamSwitching()) return;
    if (!player.IsDurationUnknown()) {
      const double position = player.GetPosition();
      if (player.HasSelection() && player.GetSelectionEnd() != -1.0 && position >= player.GetSelectionEnd()) {
        player.SetAtEnd(TRUE);
      }
      m_wndControlBar.SetPosition(static_cast<LONG>(position));
    }
    if (player.GetState() == PLAYER_PLAYING) player.NotifyParent(PN_TICK, 0);
    EndOfMediaStep(player);
  });
}

// The graph's report of the end runs the tick's last step at once: Finished, or the restart of
// a repeat, follows the last frame instead of coming up to a second later.
void CTivanoCtrl::OnPlayerAtEnd() {
  RunAsPlayTick([this](CPlayer& player) {
    if (!player.IsStreamSwitching()) EndOfMediaStep(player);
  });
}

void CTivanoCtrl::EndOfMediaStep(CPlayer& player) {
  if (!player.IsDurationUnknown() && player.IsAtEnd()) player.HandleEndOfMedia();
}

// A tick that comes while a modal loop runs inside an earlier one is dropped, and every tick
// holds m_csPlayer, so no seek comes between its steps.
void CTivanoCtrl::RunAsPlayTick(const std::function<void(CPlayer&)>& body) {
  if (m_bInPlayTick) return;
  m_bInPlayTick = TRUE;
  m_csPlayer.Lock();
  if (m_pPlayer) body(*m_pPlayer);
  m_csPlayer.Unlock();
  m_bInPlayTick = FALSE;
}

void CTivanoCtrl::OnCountdownTick() {
  if (m_bInCountdownTick) return;
  m_bInCountdownTick = TRUE;
  if (m_dEventClock < m_dEventStart) {
    m_dEventClock += 1.0;
    InvalidateRect(nullptr, TRUE);
  } else {
    if (m_dEventClock == m_dEventStart) {
      if (m_dEventDuration == -1.0) {
        KillTimer(IDT_COUNTDOWN);
        m_bCountdownTimer = FALSE;
      }
      m_dEventClock += 1.0;
      Open(m_strMediaURL);
    } else if (m_dEventStart + m_dEventDuration + 1.0 < m_dEventClock) {
      KillTimer(IDT_COUNTDOWN);
      m_bCountdownTimer = FALSE;
      Close();
    }
    if (m_pPlayer && (m_pPlayer->CanPause() || m_pPlayer->CanStop())) m_dEventClock += 1.0;
  }
  m_bInCountdownTick = FALSE;
}
