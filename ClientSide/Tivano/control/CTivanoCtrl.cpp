/*
 * Binds the control's automation names to members and methods, builds and tears down the object,
 * and routes the window's messages to their handlers. A host's property write goes through the
 * dispatch map to a member and its change notification, and a method call goes to the method
 * itself. The buttons' messages reach the same Play, Pause and Stop through WindowProc. Teardown
 * has a fixed order: the open worker ends first, then the window goes, then the engine, because
 * each may still use the next.
 */
#include "control/CTivanoCtrl.h"

#include "control/TivanoGuids.h"
#include "net/WriteTrace.h"
#include "platform/core/Events.h"
#include "platform/core/Handles.h"
#include "platform/core/Threads.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CrossThread.h"
#include "player/CPlayer.h"
#include "resources/Resource.h"

namespace {
// Brackets a control's life in the trace: written before the constructor's line and after the
// destructor's.
const char kTraceRule[] = "----------------------------------------------";
}

// The numbers are the ids a host calls by once it has bound a name, so an id must stay with its
// name. Ids 1 to 21 write a member and then call its notification; 22 has no bound member and goes
// through a get and set pair.
BEGIN_DISPATCH_MAP(CTivanoCtrl, COleControl)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "ShowControlBar", 1, m_bShowControlBar, OnShowControlBarChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "AutoStart", 2, m_bAutoStart, OnAutoStartChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "Repeat", 3, m_bRepeat, OnRepeatChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "FullScreen", 4, m_bFullScreen, OnFullScreenChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "StretchVideo", 5, m_bStretchVideo, OnStretchVideoChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "EnableContextMenu", 6, m_bEnableContextMenu, OnEnableContextMenuChanged,
                          VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "Logo", 7, m_strLogo, OnLogoChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "MediaURL", 8, m_strMediaURL, OnMediaURLChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "MediaName", 9, m_strMediaName, OnMediaNameChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "SelectionStart", 10, m_dSelectionStart, OnSelectionStartChanged, VT_R8)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "SelectionEnd", 11, m_dSelectionEnd, OnSelectionEndChanged, VT_R8)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "EventStart", 12, m_dEventStart, OnEventStartChanged, VT_R8)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "EventDuration", 13, m_dEventDuration, OnEventDurationChanged, VT_R8)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "CompanyName", 14, m_strCompanyName, OnCompanyNameChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "ShowErrorPopup", 15, m_bShowErrorPopup, OnShowErrorPopupChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "BackgroundColor", 16, m_strBackgroundColor, OnBackgroundColorChanged,
                          VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "AutoResize", 17, m_bAutoResize, OnAutoResizeChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "AudioTrack", 18, m_nAudioTrack, OnAudioTrackChanged, VT_I4)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "KaraokeTrack", 19, m_nKaraokeTrack, OnKaraokeTrackChanged, VT_I4)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "Volume", 20, m_nVolume, OnVolumeChanged, VT_I4)
  DISP_PROPERTY_NOTIFY_ID(CTivanoCtrl, "CodePage", 21, m_nCodePage, OnCodePageChanged, VT_I4)
  DISP_PROPERTY_EX_ID(CTivanoCtrl, "CursorType", 22, GetCursorType, SetCursorType, VT_I2)
  DISP_FUNCTION_ID(CTivanoCtrl, "Open", 23, Open, VT_I4, VTS_BSTR, "szFileName")
  DISP_FUNCTION_ID(CTivanoCtrl, "Close", 24, Close, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "Play", 25, Play, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "Pause", 26, Pause, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "SetPos", 27, SetPos, VT_I4, VTS_R8, "nPos")
  DISP_FUNCTION_ID(CTivanoCtrl, "GetPos", 28, GetPos, VT_R8, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "Stop", 29, Stop, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "GetDuration", 30, GetDuration, VT_R8, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "GetCurrentFrame", 31, GetCurrentFrame, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION_ID(CTivanoCtrl, "GetFrameAt", 32, GetFrameAt, VT_VARIANT, VTS_R8, "nPos")
  DISP_FUNCTION_ID(CTivanoCtrl, "SaveAsJpg", 33, SaveAsJpg, VT_BOOL, VTS_R8 VTS_I4 VTS_I4 VTS_BSTR,
                   "nPos,nWidth,nHeight,pszPath")
  DISP_FUNCTION_ID(CTivanoCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTivanoCtrl, COleControl)
  EVENT_CUSTOM_ID("Open", EVENTID_OPEN, VTS_BSTR, "szFileName")
  EVENT_CUSTOM_ID("Pause", EVENTID_PAUSE, VTS_NONE)
  EVENT_CUSTOM_ID("Play", EVENTID_PLAY, VTS_NONE)
  EVENT_CUSTOM_ID("Stop", EVENTID_STOP, VTS_NONE)
  EVENT_CUSTOM_ID("Repeat", EVENTID_REPEAT, VTS_BOOL, "bRepeat")
  EVENT_CUSTOM_ID("RepeatCount", EVENTID_REPEATCOUNT, VTS_I4, "nCount")
  EVENT_CUSTOM_ID("SetPos", EVENTID_SETPOS, VTS_R8, "nPos")
  EVENT_CUSTOM_ID("StatusChange", EVENTID_STATUSCHANGE, VTS_BSTR, "szStatus")
  EVENT_CUSTOM_ID("ScreenClick", EVENTID_SCREENCLICK, VTS_NONE)
  EVENT_CUSTOM_ID("Close", EVENTID_CLOSE, VTS_NONE)
  EVENT_CUSTOM_ID("Finished", EVENTID_FINISHED, VTS_NONE)
  EVENT_CUSTOM_ID("Errors", EVENTID_ERRORS, VTS_I4 VTS_BSTR VTS_BSTR, "nCode,szDesc,szDetails")
  EVENT_CUSTOM_ID("Opening", EVENTID_OPENING, VTS_BSTR, "FileName")
END_EVENT_MAP()

void SlashesToBackslashes(CString& strText) { strText.Replace('/', '\\'); }

CString GetLastPathPart(LPCSTR pszPath) {
  // A null path counts as an empty text, so the result is empty too.
  const CString path(pszPath ? pszPath : "");
  const int last = path.ReverseFind('\\');
  // For "C:\a\b.avi" the last backslash is at 4 and Mid(5) gives "b.avi"; a path ending in a
  // backslash gives an empty text. A "/" is no separator here, so a URL has to go through
  // SlashesToBackslashes first.
  return last < 0 ? path : path.Mid(last + 1);
}

CTivanoCtrl::CTivanoCtrl() {
  InitializeIIDs(&IID_DTivano, &IID_DTivanoEvents);
  EnableSimpleFrame();
  // Auto-reset and initially unsignalled: one signal releases one wait and is then used up.
  m_hOpenEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (m_hOpenEvent) ResetEvent(m_hOpenEvent);
  // Only the object is made here; IsControlReady stays false until the popup's window exists as
  // well.
  m_pVolDlg = std::make_unique<CVolDlg>(this);
  m_errorDlg.SetError(&m_error);
  WriteTrace(kTraceRule);
  WriteTrace("CTivanoCtrl::CTivanoCtrl");
}

CTivanoCtrl::~CTivanoCtrl() {
  // Must come first: DestroyWindow below still runs WindowProc, and a reference taken and dropped
  // there would bring the count to zero a second time, during destruction.
  m_bReleased = TRUE;
  if (m_pPlayer) m_pPlayer->SetOwnerObject(nullptr);
  if (m_hLogoBitmap) DeleteObject(m_hLogoBitmap);
  m_hLogoBitmap = nullptr;
  if (m_hOpenEvent) {
    // Signalled before it is closed, so that a wait on the event is released rather than left on a
    // dead handle.
    SetEvent(m_hOpenEvent);
    CloseHandle(m_hOpenEvent);
    m_hOpenEvent = nullptr;
  }
  // The worker's sends are not answered here, so one that is blocked in a send is cancelled after
  // kOpenBlockMs. This has to precede the end of the window and the engine, which the worker may
  // be using.
  EndOpenWorker(0, WorkerSends::Queued);
  if (m_piHelp && m_piHelp->IsRunning()) m_piHelp->Terminate(1);
  m_piHelp.reset();
  // The window goes before the engine it reports to, so no late message finds a freed engine.
  if (GetSafeHwnd()) DestroyWindow();
  m_pPlayer.reset();
  m_pVolDlg.reset();
  WriteTrace("CTivanoCtrl::~CTivanoCtrl");
  WriteTrace(kTraceRule);
}

// Waits at most kOpenBlockMs for the worker, then cancels it. On return no worker is left, its
// handle is closed and its job dropped. Without a worker it returns at once and leaves m_bOpening
// and the job as they are, so a second call does no harm.
void CTivanoCtrl::EndOpenWorker(DWORD dwExitCode, WorkerSends sends) {
  if (!m_hOpenThread) return;
  const DWORD waited = sends == WorkerSends::Served ? plat::WaitServingSends(m_hOpenThread, kOpenBlockMs)
                                                    : WaitForSingleObject(m_hOpenThread, kOpenBlockMs);
  // A failed wait counts like a timeout: only a thread known to have ended skips the cancelling.
  if (waited != WAIT_OBJECT_0) {
    TerminateThread(m_hOpenThread, dwExitCode);
    // A cancelled worker's sends fail and its waits wake, so it ends promptly; it is joined
    // here so the engine and the bar it was handed outlive it.
    WaitForSingleObject(m_hOpenThread, INFINITE);
  }
  CloseHandle(m_hOpenThread);
  m_hOpenThread = nullptr;
  // Only after the thread has ended, since the job is what it works on.
  DropOpenJob();
  m_bOpening = FALSE;
}

// The zero timeout makes this a poll that does not block. A worker that has returned gives FALSE
// even while its handle is still open, which it stays until EndOpenWorker.
BOOL CTivanoCtrl::IsOpenWorkerRunning() const {
  return m_hOpenThread && WaitForSingleObject(m_hOpenThread, 0) == WAIT_TIMEOUT;
}

BOOL CTivanoCtrl::IsControlReady() {
  // The order matters: each pointer is tested before it is used. A stored handle alone is not
  // enough for the control's own window, so ::IsWindow also asks whether it still names one.
  return m_bCreated && GetSafeHwnd() && ::IsWindow(GetSafeHwnd()) && m_wndControlBar.GetSafeHwnd() &&
         m_pPlayer && m_pPlayer->GetSafeHwnd() && m_pVolDlg && m_pVolDlg->GetSafeHwnd() &&
         m_wndAnimate.GetSafeHwnd();
}

// Tells the framework that the control looks the same active and inactive, so a change between the
// two needs no repaint.
DWORD CTivanoCtrl::GetControlFlags() { return COleControl::GetControlFlags() | noFlickerActivate; }

LRESULT CTivanoCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler can run a modal loop or fire an event, and the host may release the control from
  // there; the object then goes once this message is done, not under the handler.
  const CComPtr<IUnknown> keepAlive(m_bReleased ? nullptr : GetUnknown());
  switch (message) {
    case WM_PLAYERNOTIFY:
      return OnPlayerNotify(wParam, lParam);
    case WM_PLAYERATEND:
      OnPlayerAtEnd();
      return 0;
    case WM_CTL_APPLYPROPS:
      return OnProp(wParam, lParam);
    case WM_CTL_ERRORPOPUP:
      return OnPopupError(wParam, lParam);
    // The worker stays blocked in this send and in WM_CTL_OPENDONE until the handler returns, and
    // the handler's result is what its send gives back.
    case WM_CTL_OPENBEGIN:
      return OnOpenBegin(wParam);
    case WM_CTL_OPENDONE:
      return OnOpenDone(wParam, lParam);
    // Posted by a helper thread, not sent, so it can arrive well after the fetch ended; the id in
    // wParam tells which fetch it was.
    case WM_CTL_FETCHDONE:
      return OnFetchDone(wParam);
    // The automation method's result code is dropped here; 0 only says that the message was
    // handled.
    case WM_CTL_PLAY:
      Play();
      return 0;
    case WM_CTL_PAUSE:
      Pause();
      return 0;
    case WM_CTL_STOP:
      Stop();
      return 0;
    case WM_CTL_SEEKTRACK:
      OnSeekTrack();
      return 0;
    case WM_CTL_SEEK:
      OnSeek();
      return 0;
    case WM_CTL_SEEKEND:
      OnSeekEnd();
      return 0;
    case WM_CTL_VOLUMEPOPUP:
      OnVolumePopup();
      return 0;
    case WM_CTL_SETVOLUME:
      OnSetVolume(wParam);
      return 0;
    case WM_CTL_SETMUTE:
      OnSetMute(wParam);
      return 0;
    case WM_UPDATECOMMANDUI:
      // TRUE ends the routing; a command that is not handled here falls through to the base class.
      if (OnUpdateCommand(static_cast<UINT>(wParam), reinterpret_cast<CCmdUI*>(lParam))) return TRUE;
      break;
    default:
      break;
  }
  return COleControl::WindowProc(message, wParam, lParam);
}
