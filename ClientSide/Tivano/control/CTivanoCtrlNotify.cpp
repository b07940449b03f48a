// The engine's notifications: what the control does for each code, the status text it fires
// after them and the time text inside it.
#include "control/CTivanoCtrl.h"

#include "net/WriteTrace.h"
#include "platform/core/Events.h"
#include "player/CPlayer.h"

// Works on a copy, so m_strMediaURL keeps its slashes. Unlike ReportStatus, it does not cut off a
// query.
CString CTivanoCtrl::GetDisplayName() const {
  CString url = m_strMediaURL;
  SlashesToBackslashes(url);
  return GetLastPathPart(url);
}

// Runs the action for the code first and the status text afterwards. An unknown code returns
// before ReportStatus, and the result is 0 in every case.
LRESULT CTivanoCtrl::OnPlayerNotify(WPARAM wParam, LPARAM lParam) {
  if (!IsControlReady()) return 0;
  const int code = static_cast<int>(wParam);
  const LONG value = static_cast<LONG>(lParam);
  CPlayer& player = *m_pPlayer;
  switch (code) {
    case PN_OPENING:
      FireEvent(EVENTID_OPENING, EVENT_PARAM(VTS_BSTR), static_cast<LPCSTR>(GetDisplayName()));
      break;
    case PN_OPENED:
      OnShowControlBarChanged();
      FireEvent(EVENTID_OPEN, EVENT_PARAM(VTS_BSTR), static_cast<LPCSTR>(GetDisplayName()));
      // Wakes WaitForOpenComplete, which OnOpenDone calls; Open resets the event before it starts
      // a worker.
      if (m_hOpenEvent) SetEvent(m_hOpenEvent);
      break;
    case PN_CLOSED:
      m_wndControlBar.SetLive(FALSE);
      m_wndControlBar.StopBuffering();
      // While m_bResume is set the close belongs to a reopening, so the host gets no close event
      // and the bar keeps its position. Otherwise m_strLastURL is emptied, because Open refuses a
      // locator equal to it and the same media could not be opened again.
      if (!m_bResume) {
        OnShowControlBarChanged();
        FireEvent(EVENTID_CLOSE, EVENT_PARAM(VTS_NONE));
        m_wndControlBar.SetPosition(0);
        m_wndControlBar.DisableAll();
        m_strLastURL = "";
      }
      break;
    case PN_PLAYING:
      // The flag keeps a repeated PN_PLAYING, as after a pause, from setting the timer again.
      if (!m_bPlayTimer) {
        SetTimer(IDT_PLAY, TIMER_PERIOD_MS, nullptr);
        m_bPlayTimer = TRUE;
      }
      FireEvent(EVENTID_PLAY, EVENT_PARAM(VTS_NONE));
      if (!player.IsDurationUnknown()) m_wndControlBar.SetItemState(BarItemStop, ItemEnabled);
      m_wndControlBar.SetItemFlag(BarItemPlayPause, FALSE);
      break;
    case PN_TICK:
      if (!player.IsAnimationWanted()) HideAnimation();
      // The position is not recorded during a resume, so ticks of the reopened media cannot
      // overwrite the place that playback has to return to.
      if (player.GetState() != PLAYER_STOPPED && m_bResume == 0 && !player.IsDurationUnknown()) {
        m_dResumePos = player.GetPosition();
      }
      m_wndControlBar.StopBuffering();
      break;
    case PN_PAUSED:
      FireEvent(EVENTID_PAUSE, EVENT_PARAM(VTS_NONE));
      m_wndControlBar.SetItemFlag(BarItemPlayPause, TRUE);
      m_wndControlBar.StopBuffering();
      break;
    case PN_STOPPED:
      m_wndControlBar.StopBuffering();
      if (!m_bResume) {
        FireEvent(EVENTID_STOP, EVENT_PARAM(VTS_NONE));
        m_wndControlBar.SetPosition(0);
        m_wndControlBar.SetItemState(BarItemStop, ItemDisabled);
        m_wndControlBar.SetItemState(BarItemSeek, ItemDisabled);
        m_wndControlBar.SetItemFlag(BarItemPlayPause, TRUE);
      }
      break;
    case PN_POSITION:
      FireEvent(EVENTID_SETPOS, EVENT_PARAM(VTS_R8), static_cast<double>(value));
      break;
    case PN_REPEAT:
      FireEvent(EVENTID_REPEAT, EVENT_PARAM(VTS_BOOL), static_cast<BOOL>(value));
      break;
    case PN_REPEATCOUNT: {
      FireEvent(EVENTID_REPEATCOUNT, EVENT_PARAM(VTS_I4), static_cast<long>(value));
      CString trace;
      trace.Format("RepeatCount %ld", static_cast<long>(value));
      WriteTrace(trace);
      break;
    }
    case PN_FINISHED:
      FireEvent(EVENTID_FINISHED, EVENT_PARAM(VTS_NONE));
      m_wndControlBar.SetPosition(0);
      m_wndControlBar.SetItemState(BarItemStop, ItemDisabled);
      m_wndControlBar.SetItemState(BarItemSeek, ItemDisabled);
      m_wndControlBar.SetItemFlag(BarItemPlayPause, TRUE);
      break;
    case PN_BUFFERING:
      // A value of 0 means buffering has begun; any other value means it is over.
      if (player.GetState() != PLAYER_STOPPED) {
        if (value == 0) {
          m_wndControlBar.StartBuffering("Buffering");
        } else {
          m_wndControlBar.StopBuffering();
        }
      }
      break;
    case PN_ANIMATIONSTOP:
      HideAnimation();
      break;
    case PN_SLIDER:
      if (value != 0) {
        if (!player.IsDurationUnknown()) m_wndControlBar.SetItemState(BarItemSeek, ItemEnabled);
      } else {
        m_wndControlBar.SetItemState(BarItemSeek, ItemDisabled);
      }
      break;
    case PN_FULLSCREENLOST:
      // A loss the user did not cause by clicking gets the wanted mode applied again. The flag is
      // then cleared so that it covers one loss only.
      if (!m_bFullScreenByClick) player.SetFullScreen(m_bFullScreen);
      m_bFullScreenByClick = FALSE;
      break;
    case PN_RECONNECTED: {
      // The flag must be set before Close so that PN_CLOSED and PN_STOPPED stay quiet towards the
      // host. The URL is copied first because Open assigns m_strMediaURL.
      m_bResume = 1;
      const CString url = m_strMediaURL;
      Close();
      Open(url);
      break;
    }
    case PN_STREAMSWITCH:
      // Value 0 starts the switch and freezes m_dResumePos; another value ends it and seeks back
      // there. Playing media is paused around the seek and then continued.
      m_bResume = value == 0 ? 1 : 0;
      if (value != 0 && player.GetState() != PLAYER_STOPPED) {
        m_nSavedState = player.GetState();
        if (m_nSavedState == PLAYER_PLAYING) player.EnsurePaused(TRUE);
        player.SetPosition(m_dResumePos);
        if (m_nSavedState == PLAYER_PLAYING) player.EnsurePaused(FALSE);
      }
      break;
    case PN_ERROR:
      m_wndControlBar.SetLive(FALSE);
      m_wndControlBar.StopBuffering();
      // The send is synchronous, so the popup's handler returns before ReportStatus fires the
      // error text.
      SendMessage(WM_CTL_ERRORPOPUP, static_cast<WPARAM>(player.GetErrorCode()), lParam);
      break;
    default:
      return 0;
  }
  ReportStatus(code, value);
  return 0;
}

void CTivanoCtrl::ReportStatus(int nCode, LONG lValue) {
  CString url = m_strMediaURL;
  SlashesToBackslashes(url);
  // The query goes first because it may hold slashes itself: "A.WMV?P=X/Y" would otherwise end in
  // "Y".
  const int query = url.Find('?');
  if (query >= 0) url = url.Left(query);
  CString name = GetLastPathPart(url);
  if (name.IsEmpty()) return;
  // Stored before the ".../" prefix, which belongs to the status text only. A name of 31
  // characters becomes 35 there; one of 30 stays as it is.
  m_strMediaName = name;
  if (name.GetLength() > 30) name = ".../" + name;
  // A nonzero buffering value is itself a notification code and replaces this one: PN_PAUSED as
  // the value reports "Paused". A value with no text below fires nothing.
  if (nCode == PN_BUFFERING && lValue != 0) nCode = static_cast<int>(lValue);

  CString status;
  switch (nCode) {
    case PN_OPENING: status = "Opening"; break;
    case PN_OPENED: status = "Opened"; break;
    case PN_CLOSED: status = "Closed"; break;
    case PN_STOPPED: status = "Stopped"; break;
    case PN_FINISHED: status = "Finished"; break;
    case PN_PAUSED: status = "Paused"; break;
    case PN_PLAYING:
    case PN_TICK:
    case PN_REPEATCOUNT: status.Format("Playing %s", static_cast<LPCSTR>(GetTimeText())); break;
    case PN_BUFFERING: status = "Buffering"; break;
    case PN_POSITION: status = "Seeking"; break;
    case PN_ERROR: status = m_pPlayer ? m_pPlayer->GetErrorText() : CString("Error"); break;
    default: return;
  }
  CString text;
  if (nCode == PN_ERROR) {
    text.Format("%s", static_cast<LPCSTR>(status));
  } else {
    text.Format("%s is %s", static_cast<LPCSTR>(name), static_cast<LPCSTR>(status));
  }
  FireEvent(EVENTID_STATUSCHANGE, EVENT_PARAM(VTS_BSTR), static_cast<LPCSTR>(text));
  // A seek in paused media sends no new pause notice here, so a second event takes the host from
  // "Seeking" back to "Paused".
  if (nCode == PN_POSITION && m_pPlayer && m_pPlayer->GetState() == PLAYER_PAUSED) {
    text.Format("%s is %s", static_cast<LPCSTR>(name), "Paused");
    FireEvent(EVENTID_STATUSCHANGE, EVENT_PARAM(VTS_BSTR), static_cast<LPCSTR>(text));
  }
}

CString CTivanoCtrl::GetTimeText() {
  if (!IsControlReady()) return "00:00:00/00:00:00";
  if (m_pPlayer->IsDurationUnknown()) return " <Live>";
  const unsigned long position = static_cast<unsigned long>(static_cast<DWORD>(m_pPlayer->GetPosition()));
  const unsigned long duration = static_cast<unsigned long>(static_cast<DWORD>(m_pPlayer->GetDuration()));
  CString text;
  // The casts drop fractions: position 3725.9 and duration 7325 give 01:02:05/02:02:05.
  text.Format(" %0#2ld:%0#2ld:%0#2ld/%0#2ld:%0#2ld:%0#2ld", position / 3600, (position % 3600) / 60, position % 60,
              duration / 3600, (duration % 3600) / 60, duration % 60);
  return text;
}
