// The control's two one-second timers: the play tick, which moves the bar, reports the time and
// ends the media at the selection's end, and the event clock, which opens the media at the
// event's start and closes it once the event is over.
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
  if (m_bInPlayTick) return;
  m_bInPlayTick = TRUE;
  m_csPlayer.Lock();
  if (m_pPlayer) {
    CPlayer& player = *m_pPlayer;
    const int state = player.GetState();
    if (state == PLAYER_PAUSED || state == PLAYER_STOPPED) {
      KillTimer(IDT_PLAY);
      m_bPlayTimer = FALSE;
    }
    if (!player.IsStreamSwitching()) {
      if (!player.IsDurationUnknown()) {
        const double position = player.GetPosition();
        if (player.HasSelection() && player.GetSelectionEnd() != -1.0 && position >= player.GetSelectionEnd()) {
          player.SetAtEnd(TRUE);
        }
        m_wndControlBar.SetPosition(static_cast<LONG>(position));
      }
      if (player.GetState() == PLAYER_PLAYING) player.NotifyParent(PN_TICK, 0);
      if (!player.IsDurationUnknown() && player.IsAtEnd()) player.HandleEndOfMedia();
    }
  }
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
