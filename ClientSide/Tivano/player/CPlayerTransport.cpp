// Play, pause and stop with the player states, the position within the duration and the
// selection, repeat and the end of the medium, and the volume.
#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "player/CPlayer.h"
#include "player/RefTime.h"
#include "resources/Resource.h"

namespace {

// GetState is only a wait for the graph to settle; its answer is not looked at.
constexpr LONG kSettleMs = 500;
// EnsurePaused gives up after this many refused attempts, each reported on its own, so a graph
// that keeps refusing cannot hold the window thread.
constexpr int kEnsurePausedAttempts = 5;
constexpr DWORD kEnsurePausedPauseMs = 10;

void Settle(IMediaControl* pControl) {
  OAFilterState state = State_Stopped;
  pControl->GetState(kSettleMs, &state);
}

}  // namespace

BOOL CPlayer::Play() {
  if (!CanPlay()) return FALSE;
  CComPtr<IMediaControl> control = GraphInterface<IMediaControl>();
  if (control && SUCCEEDED(control->Run())) {
    Settle(control);
    m_nState = PLAYER_PLAYING;
    m_bAtEnd = FALSE;
    NotifyParent(PN_PLAYING, 0);
    NotifyParent(PN_SLIDER, m_bSlider);
    return TRUE;
  }
  SetError(IDS_ERR_CANNOT_PLAY);
  return FALSE;
}

BOOL CPlayer::Pause() {
  if (!CanPause()) return FALSE;
  CComPtr<IMediaControl> control = GraphInterface<IMediaControl>();
  if (control && SUCCEEDED(control->Pause())) {
    Settle(control);
    m_nState = PLAYER_PAUSED;
    m_bAtEnd = FALSE;
    NotifyParent(PN_PAUSED, 0);
    return TRUE;
  }
  SetError(IDS_ERR_CANNOT_PAUSE);
  return FALSE;
}

BOOL CPlayer::Stop() {
  if (!CanStop()) return FALSE;
  CComPtr<IMediaControl> control = GraphInterface<IMediaControl>();
  if (!control) {
    SetError(IDS_ERR_CANNOT_STOP);
    return FALSE;
  }
  // Paused, rewound and stopped once ready, so the picture at the selection start stays shown.
  control->Pause();
  CComPtr<IMediaPosition> position = GraphInterface<IMediaPosition>();
  if (position && !IsDurationUnknown()) position->put_CurrentPosition(plat::ThroughRefTime(m_dSelStart));
  Settle(control);
  control->StopWhenReady();
  Settle(control);
  m_nState = PLAYER_STOPPED;
  m_bAtEnd = FALSE;
  NotifyParent(PN_STOPPED, 0);
  return TRUE;
}

BOOL CPlayer::StopGraph() {
  if (!CanStop()) return FALSE;
  CComPtr<IMediaControl> control = GraphInterface<IMediaControl>();
  if (control && SUCCEEDED(control->Stop())) {
    m_nState = PLAYER_STOPPED;
    m_bAtEnd = FALSE;
    NotifyParent(PN_STOPPED, 1);
    return TRUE;
  }
  SetError(IDS_ERR_CANNOT_STOP);
  return FALSE;
}

BOOL CPlayer::EnsurePaused(BOOL bPause) {
  if (bPause && m_nState == PLAYER_PLAYING) {
    for (int attempt = 0; attempt < kEnsurePausedAttempts; ++attempt) {
      Pause();
      Sleep(kEnsurePausedPauseMs);
      if (m_nState == PLAYER_PAUSED || m_nState == PLAYER_STOPPED) break;
    }
  } else if (!bPause && CanPlay()) {
    for (int attempt = 0; attempt < kEnsurePausedAttempts; ++attempt) {
      Play();
      Sleep(kEnsurePausedPauseMs);
      if (m_nState == PLAYER_PLAYING || m_nState == PLAYER_STOPPED) break;
    }
  }
  return TRUE;
}

double CPlayer::GetPosition() {
  if (IsDurationUnknown()) return 0;
  CComPtr<IMediaPosition> position = GraphInterface<IMediaPosition>();
  REFTIME time = 0;
  if (!position || FAILED(position->get_CurrentPosition(&time))) return 0;
  // A stream whose last frames run past the length its container gives (or whose length is an
  // estimate) would show a time beyond the end and place the thumb off the bar.
  const double dPosition = plat::ThroughRefTime(time);
  return dPosition > m_dDuration ? m_dDuration : dPosition;
}

BOOL CPlayer::IsOutOfSeekRange(double dSeconds) const {
  // NaN is no position at all, though it compares false with every bound.
  if (std::isnan(dSeconds)) return TRUE;
  return m_dSelEnd == -1 ? dSeconds > m_dDuration
                         : dSeconds > m_dSelEnd || dSeconds < m_dSelStart || dSeconds > m_dDuration;
}

BOOL CPlayer::SetPosition(double dSeconds) {
  if (IsDurationUnknown()) return TRUE;
  if (!m_pGraph) return FALSE;
  if (IsOutOfSeekRange(dSeconds)) {
    SetError(IDS_ERR_INVALID_SEEK);
    return FALSE;
  }
  CComPtr<IMediaPosition> position = GraphInterface<IMediaPosition>();
  if (!position) return FALSE;
  m_bAtEnd = std::trunc(dSeconds) >= std::trunc(m_dDuration);
  if (FAILED(position->put_CurrentPosition(plat::ThroughRefTime(dSeconds)))) return FALSE;
  NotifyParent(PN_POSITION, plat::WholeSeconds(dSeconds));
  return TRUE;
}

void CPlayer::HandleEndOfMedia() {
  if (!m_bRepeat) {
    Stop();
    NotifyParent(PN_FINISHED, 0);
    return;
  }
  if (SetPosition(m_dSelStart)) {
    ++m_nRepeatCount;
    NotifyParent(PN_REPEATCOUNT, m_nRepeatCount);
  }
}

void CPlayer::SetRepeat(BOOL bRepeat) {
  // A live medium always repeats.
  if (m_bLive) return;
  m_bRepeat = bRepeat;
  if (!bRepeat) m_nRepeatCount = 0;
  NotifyParent(PN_REPEAT, m_bRepeat);
}

BOOL CPlayer::SetVolume(int nVolume) {
  CComPtr<IBasicAudio> audio = GraphInterface<IBasicAudio>();
  if (!audio) return FALSE;
  // Settings outside 0 to 100 count as the nearest end, where the logarithm is defined.
  const int nSetting = std::clamp(nVolume, 0, 100);
  // Each tenfold step of the setting is 10 dB.
  const double x = nSetting == 0 ? 0 : std::log10(static_cast<double>(nSetting)) + 8;
  audio->put_Volume(static_cast<LONG>(x * 1000 - 10000));
  return TRUE;
}
