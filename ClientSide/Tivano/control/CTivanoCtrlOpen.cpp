// The open pipeline: the locator rewriting and check, the event gate, the worker and the
// window-thread steps it hands back.
//
// The worker runs only the engine's open. Its first step (the readiness check, the AutoResize
// hand-over) and every step after the open (from the wait for the open's completion to the
// record of the last locator) run on the window thread through synchronous sends, in the order
// the worker would have run them. Done on the worker, the resume seek would hold m_csPlayer
// across a send to the window thread while the play tick waits for the same lock. So every
// member of the control stays the window thread's, and a worker the control gave up on (whose
// sends are cancelled) cannot touch it.
#include <memory>
#include <utility>

#include "control/CTivanoCtrl.h"
#include "control/FileLocator.h"
#include "net/CBackgroundDownload.h"
#include "net/WriteTrace.h"
#include "platform/core/CancelToken.h"
#include "platform/core/CaseFold.h"
#include "platform/core/Clock.h"
#include "platform/core/Events.h"
#include "platform/core/Format.h"
#include "platform/core/Handles.h"
#include "platform/core/Threads.h"
#include "platform/os/CaseMemory.h"
#include "platform/os/SplitPath.h"
#include "platform/reg/ProductSettings.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WindowApi.h"
#include "player/CPlayer.h"
#include "resources/Resource.h"

// Set before the worker starts and never changed, so the worker reads it without a lock.
struct CTivanoCtrl::OpenJob {
  uint64_t id = 0;
  HWND control = nullptr;
  CPlayer* player = nullptr;        // outlives the worker: the control joins it before freeing
  CMediaControlBar* bar = nullptr;  // the same; its setters are safe from the worker
  CString locator;
  // The window thread's alone, never the worker's: the station file this open was given, handed
  // back to the control when the open succeeds, else deleted when it is done or, for a worker
  // given up on, when the job goes with it.
  FetchedFile stationFile;
};

namespace {

// The platform's result for a file too large to be handled (ERROR_FILE_TOO_LARGE).
constexpr long kStationFileTooLarge = static_cast<long>(0x800700DFu);

// Replaces every "http" of any case by `scheme`: the original-case twin of the upper-case
// rewriting. "HTTP" is ASCII, so no byte of a multibyte character can match it.
void ReplaceHttpIgnoringCase(CString& text, const char* scheme) {
  std::string value = static_cast<const char*>(text);
  std::string result;
  size_t index = 0;
  while (index < value.size()) {
    if (index + 4 <= value.size() && plat::EqualsIgnoringCase(std::string_view(value).substr(index, 4), "HTTP")) {
      result += scheme;
      index += 4;
    } else {
      result += value[index++];
    }
  }
  text = result.c_str();
}

}  // namespace

CString CTivanoCtrl::BuildLocator(LPCSTR pszName) { return BuildLocator(pszName, nullptr); }

CString CTivanoCtrl::BuildLocator(LPCSTR pszName, CString* pOriginal) {
  CString original(pszName ? pszName : "");
  // A pasted file:// locator is the local path it names, from here on.
  LocalPathFromFileLocator(pszName, original);
  CString locator = original;
  locator.MakeUpper();
  auto rewrite = [&](const char* scheme) {
    locator.Replace("HTTP", scheme);
    ReplaceHttpIgnoringCase(original, scheme);
  };
  if (locator.Find("://") >= 0 && locator.Find("HTTP") >= 0) {
    if (locator.Find(".ASF") >= 0 || locator.Find(".WMV") >= 0 || locator.Find(".WMA") >= 0 ||
        locator.Find(".NLV") >= 0) {
      rewrite("MMS");
    } else if (locator.Find(".NSC") >= 0) {
      plat::RememberOriginalCase(static_cast<const char*>(locator), static_cast<const char*>(original));
      const CString strTemp = FetchStationFile(locator);
      if (!strTemp.IsEmpty()) {
        locator = strTemp;
        original = strTemp;
      }
    } else if (locator.Find(".IJL") >= 0) {
      rewrite("IJL");
    } else {
      rewrite("IXS");
    }
  }
  if (pOriginal) *pOriginal = original;
  return locator;
}

// A server that answers slowly or not at all must not freeze the host: a helper thread fetches
// while this thread goes on serving its messages, for no longer than Open may block. A fetch not
// done by then counts as failed (the helper deletes its file once it ends).
CString CTivanoCtrl::FetchStationFile(const CString& strURL) {
  m_bStationFileRefused = FALSE;
  const HWND window = GetSafeHwnd();
  CBackgroundDownload fetch(strURL, ".NSC", window, WM_CTL_FETCHDONE, StationFileLimit());
  if (!fetch.IsStarted()) return CString();
  if (!window) {
    // Without a window there are no messages to serve.
    fetch.Wait(kOpenBlockMs);
    return TakeStationFile(fetch, strURL);
  }
  // A handler run meanwhile may release the control or close its window.
  const CComPtr<IUnknown> keepAlive(m_bReleased ? nullptr : GetUnknown());
  const uint64_t deadline = plat::NowMs() + kOpenBlockMs;
  // The helper's message ends the wait when the fetch is done, the timer when time is up. An
  // Open that a handler runs meanwhile waits with a timer of its own.
  const UINT_PTR timer = IDT_STATIONFETCH + m_nStationFetches++;
  SetTimer(timer, kOpenBlockMs, nullptr);
  plat::RunModalLoop([&] { return fetch.IsDone() || plat::NowMs() >= deadline || !::IsWindow(window); });
  --m_nStationFetches;
  if (::IsWindow(window)) KillTimer(timer);
  return TakeStationFile(fetch, strURL);
}

DWORD CTivanoCtrl::StationFileLimit() {
  return plat::ReadDwordSetting("StationFileMaxBytes", kDefaultStationFileMaxBytes);
}

CString CTivanoCtrl::TakeStationFile(CBackgroundDownload& fetch, const CString& strURL) {
  const CString strFile = fetch.TakeFile();
  if (!strFile.IsEmpty()) {
    m_stationFile = FetchedFile(strFile);
  } else if (fetch.IsTooLarge()) {
    // Opened as given, the locator would only have the media source take in the same bytes
    // unbounded, so the open ends here, and says why.
    m_bStationFileRefused = TRUE;
    const std::string details = plat::FormatText("%s is longer than %u bytes (Settings\\StationFileMaxBytes)",
                                                 strURL, StationFileLimit());
    WriteTrace(("Station file refused: " + details).c_str());
    ShowError(kStationFileTooLarge, false, "Station file too large", details.c_str());
  }
  return strFile;
}

BOOL CTivanoCtrl::IsValidLocator(CString& strLocator) {
  CString copy = strLocator;
  if (copy.IsEmpty()) return FALSE;
  SlashesToBackslashes(copy);
  const int scheme = copy.Find(":\\\\");
  if (scheme < 0) {
    char drive[8] = {}, dir[1024] = {}, fname[1024] = {}, ext[1024] = {};
    if (copy.GetLength() >= static_cast<int>(sizeof(dir))) return FALSE;
    _splitpath(copy, drive, dir, fname, ext);
    if (!fname[0] && !ext[0]) return FALSE;
    SlashesToBackslashes(strLocator);
    return TRUE;
  }
  CString rest = copy.Mid(scheme + 3);
  const int slash = rest.Find('\\');
  if (slash <= 0) return FALSE;
  const int query = rest.Find('?');
  if (query >= 0) rest = rest.Left(query);
  return GetLastPathPart(rest).IsEmpty() ? FALSE : TRUE;
}

void CTivanoCtrl::SetIdleDisplay(BOOL bShow) {
  m_bShowIdle = bShow;
  if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

// The graph has prerolled the medium before the engine reports it opened, which is what sets
// the event: once the wait is over the open is complete and there is nothing left to wait for.
BOOL CTivanoCtrl::WaitForOpenComplete(DWORD dwMilliseconds) {
  if (!m_hOpenEvent) return FALSE;
  return WaitForSingleObject(m_hOpenEvent, dwMilliseconds) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

void CTivanoCtrl::HideAnimation() {
  if (!m_wndAnimate.GetSafeHwnd()) return;
  m_wndAnimate.ShowWindow(SW_HIDE);
  m_wndAnimate.Stop();
  m_wndAnimate.Close();
}

long CTivanoCtrl::Open(LPCSTR szFileName) {
  if (!IsControlReady()) return 0;
  CString original;
  CString locator = BuildLocator(szFileName, &original);
  // A station file's fetch serves messages while it waits; the window may have gone meanwhile.
  if (!IsControlReady()) return 0;
  // A station file refused for its length has been reported: there is nothing to open.
  if (std::exchange(m_bStationFileRefused, FALSE)) return 0;
  if (!IsValidLocator(locator)) return 0;
  if (plat::EqualsIgnoringCase(static_cast<const char*>(locator), static_cast<const char*>(m_strLastURL))) return 0;
  // The engine opens the case the host gave; a locator that comes back upper-cased (the event
  // clock's, a reconnection's) keeps the entry recorded when it was first given.
  if (locator.Find(":\\\\") < 0 && CString(original).Find("://") < 0) SlashesToBackslashes(original);
  if (original != locator) {
    plat::RememberOriginalCase(static_cast<const char*>(locator), static_cast<const char*>(original));
  }
  EndOpenWorker(0, WorkerSends::Queued);
  if (m_hOpenEvent) ResetEvent(m_hOpenEvent);
  if (!m_pPlayer) return 0;
  m_strMediaURL = locator;

  if (m_dEventStart != 0.0 && m_dEventClock < m_dEventStart) {
    if (m_bCountdownTimer) KillTimer(IDT_COUNTDOWN);
    m_bCountdownTimer = FALSE;
    m_dEventClock = 0.0;
    SetTimer(IDT_COUNTDOWN, TIMER_PERIOD_MS, nullptr);
    m_bCountdownTimer = TRUE;
    return 1;
  }

  SetIdleDisplay(FALSE);
  if (m_wndAnimate.GetSafeHwnd() && m_wndAnimate.Open(IDR_BUSY_ANIMATION)) {
    CRect rect;
    GetClientRect(&rect);
    m_wndAnimate.Play(0, 0xFFFF, static_cast<UINT>(-1));
    if (rect.Width() >= ANIMATION_SIZE && rect.Height() >= ANIMATION_SIZE) m_wndAnimate.ShowWindow(SW_SHOW);
  }

  if (m_pPlayer->CreateGraph()) {
    auto job = std::make_shared<OpenJob>();
    job->id = ++m_nOpenJobs;
    job->control = GetSafeHwnd();
    job->player = m_pPlayer.get();
    job->bar = &m_wndControlBar;
    job->locator = m_strMediaURL;
    // Whatever station file the control holds is this open's now: either the one its locator
    // names, or one of an earlier locator that nothing will open any more.
    job->stationFile = std::move(m_stationFile);
    m_pOpenJob = job;
    auto holder = std::make_unique<std::shared_ptr<OpenJob>>(job);
    m_hOpenThread = CreateThread(nullptr, 0, OpenThreadProc, holder.get(), 0, nullptr);
    if (m_hOpenThread) {
      holder.release();  // the worker owns it now
      return 1;
    }
    m_pOpenJob.reset();
  }
  HideAnimation();
  SetIdleDisplay(TRUE);
  return 0;
}

void CTivanoCtrl::DropOpenJob() {
  // A worker ended before its open was done (a Close, a reconnection's reopen) leaves its station
  // file to the control, which may open it again.
  if (m_pOpenJob && m_stationFile.GetPath().IsEmpty()) m_stationFile = std::move(m_pOpenJob->stationFile);
  m_pOpenJob.reset();
}

DWORD CTivanoCtrl::OpenThreadProc(LPVOID pParam) {
  const std::unique_ptr<std::shared_ptr<OpenJob>> holder(static_cast<std::shared_ptr<OpenJob>*>(pParam));
  const std::shared_ptr<OpenJob> job = holder ? *holder : nullptr;
  if (!job || !::SendMessageA(job->control, WM_CTL_OPENBEGIN, job->id, 0)) {
    if (!plat::IsCurrentThreadCancelled()) WriteTrace("Invalid Player Object or Player Object is not yet initialized");
    return 0;
  }
  // From the worker the bar shows the text without blinking: its blink timer belongs to the
  // window thread.
  if (!plat::IsCurrentThreadCancelled()) job->bar->StartBuffering("Buffering");
  const BOOL result = job->player->OpenMedia(job->locator);
  return static_cast<DWORD>(::SendMessageA(job->control, WM_CTL_OPENDONE, job->id, result));
}

LRESULT CTivanoCtrl::OnOpenBegin(WPARAM wParam) {
  if (!m_pOpenJob || m_pOpenJob->id != wParam || !IsControlReady()) return 0;
  m_bOpening = TRUE;
  OnAutoResizeChanged();
  return 1;
}

LRESULT CTivanoCtrl::OnOpenDone(WPARAM wParam, LPARAM lParam) {
  if (!m_pOpenJob || m_pOpenJob->id != wParam) return 0;
  const BOOL result = static_cast<BOOL>(lParam);
  // The engine has read the station file, or failed to. A copy that opened stays the control's
  // while it is the media's locator, which a reconnection opens again; it goes when a newer
  // station file takes its place, or with the control. One that failed goes now, and so does one
  // a newer fetch has overtaken.
  if (result && m_stationFile.GetPath().IsEmpty()) {
    m_stationFile = std::move(m_pOpenJob->stationFile);
  } else {
    m_pOpenJob->stationFile.Reset();
  }
  auto cleanup = [this] {
    HideAnimation();
    SetIdleDisplay(TRUE);
    m_bOpening = FALSE;
  };
  if (!result || !m_pPlayer) {
    WriteTrace("Open failed in a thread");
    if (m_pPlayer) m_pPlayer->CloseMedia();
    cleanup();
    return 0;
  }
  WaitForOpenComplete(30000);
  if (m_pPlayer->GetState() != PLAYER_STOPPED) {
    cleanup();
    return result;
  }
  SendMessage(WM_COMMAND, ID_KARAOKE_BOTH, 0);
  OnSelectionStartChanged();
  OnSelectionEndChanged();
  if (!m_pPlayer->HasSelection()) m_wndControlBar.SetRange(0, static_cast<LONG>(m_pPlayer->GetDuration()));
  m_wndControlBar.SetPosition(static_cast<LONG>(m_pPlayer->GetSelectionStart()));
  m_wndControlBar.EnableAll();
  if (m_pPlayer->IsDurationUnknown()) {
    m_wndControlBar.SetItemState(BarItemSeek, ItemDisabled);
    m_wndControlBar.SetItemState(BarItemStop, ItemDisabled);
  }
  if (m_bAutoStart) {
    Play();
    if (m_bResume == 0) {
      m_pPlayer->SeekToStartPosition(m_strMediaURL);
    } else {
      if (!m_pPlayer->IsDurationUnknown()) SetPos(m_dResumePos);
      m_bResume = 0;
    }
  }
  SetIdleDisplay(TRUE);
  m_bOpening = FALSE;
  m_strLastURL = m_strMediaURL;
  return result;
}

void CTivanoCtrl::OnMediaURLChanged() {
  const DWORD deadline = GetTickCount() + 5000;
  BOOL ready = TRUE;
  while (!IsControlReady()) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (static_cast<int32_t>(GetTickCount() - deadline) > 0) {
      WriteTrace("Open TimeOut");
      ready = FALSE;
      break;
    }
  }
  if (ready) Open(m_strMediaURL);
  SetModifiedFlag(TRUE);
}
