#pragma once
// The embeddable player control: its automation surface, its window and children, the open
// pipeline and its worker, the timers, the status text and the events. It owns the engine, the
// control bar, the volume popup, the busy animation, the error dialog and the logo. Everything
// runs on the control window's thread; only OpenThreadProc runs on the open worker, and it
// reaches the control only through synchronous sends to the window (see CTivanoCtrlOpen.cpp).
// Station files and logos are fetched on helper threads (CBackgroundDownload), which only post.
#include <functional>
#include <memory>
#include <vector>

#include "control/CError.h"
#include "net/CBackgroundDownload.h"
#include "net/FetchedFile.h"
#include "platform/com/COleControl.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/CString.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/os/Process.h"
#include "platform/ui/CAnimateCtrl.h"
#include "widgets/CErrorDlg.h"
#include "widgets/CMediaControlBar.h"
#include "widgets/ControlBarMessages.h"
#include "widgets/CVolDlg.h"

class CPlayer;
class CCmdUI;

// The control's own messages (the bar's and the volume popup's are in their headers).
constexpr UINT WM_CTL_APPLYPROPS = WM_USER + 17;   // 0x411
constexpr UINT WM_CTL_ERRORPOPUP = WM_USER + 18;   // 0x412
// The open worker hands its stages to the window thread with these (wParam: the job's id).
constexpr UINT WM_CTL_OPENBEGIN = WM_USER + 0x60;
constexpr UINT WM_CTL_OPENDONE = WM_USER + 0x61;
// A fetch of the control's helper threads has ended (wParam: its id, CBackgroundDownload).
constexpr UINT WM_CTL_FETCHDONE = WM_USER + 0x62;

// Timers of the control window.
constexpr UINT_PTR IDT_PLAY = 100;
constexpr UINT_PTR IDT_COUNTDOWN = 101;
// Ends Open's wait for a station file; the ids above it are for the waits of nested Opens.
constexpr UINT_PTR IDT_STATIONFETCH = 102;
constexpr UINT TIMER_PERIOD_MS = 1000;

// Child ids and layout.
constexpr UINT IDC_CONTROLBAR = 1042;
constexpr UINT IDC_ANIMATION = 203;
constexpr int BAR_HEIGHT = 16;
constexpr int ANIMATION_SIZE = 32;
// The longest Open waits for a station file, as long as it waits for a previous worker.
constexpr DWORD kOpenBlockMs = 5000;
// What a station file may hold, unless the DWORD StationFileMaxBytes under
// HKEY_CURRENT_USER\Software\JOV\JOVPlayer1\Settings says otherwise (0: any length): a station
// file is a few lines of text.
constexpr DWORD kDefaultStationFileMaxBytes = 1024 * 1024;

// The number of persisted properties: ShowControlBar to Volume.
constexpr int PERSISTED_PROPERTIES = 20;

// Events of the event interface.
constexpr DISPID EVENTID_OPEN = 1;
constexpr DISPID EVENTID_PAUSE = 2;
constexpr DISPID EVENTID_PLAY = 3;
constexpr DISPID EVENTID_STOP = 4;
constexpr DISPID EVENTID_REPEAT = 5;
constexpr DISPID EVENTID_REPEATCOUNT = 6;
constexpr DISPID EVENTID_SETPOS = 7;
constexpr DISPID EVENTID_STATUSCHANGE = 8;
constexpr DISPID EVENTID_SCREENCLICK = 9;
constexpr DISPID EVENTID_CLOSE = 10;
constexpr DISPID EVENTID_FINISHED = 11;
constexpr DISPID EVENTID_ERRORS = 12;
constexpr DISPID EVENTID_OPENING = 13;

// Replaces every "/" by "\".
void SlashesToBackslashes(CString& strText);
// The text after the last "\", or the whole text.
CString GetLastPathPart(LPCSTR pszPath);
// The colour of a "#RRGGBB" text (the "#" optional); black for a text that is not hexadecimal.
COLORREF ParseColor(const CString& strColor);
// The countdown font for a picture area of that size.
LOGFONT CountdownFont(int nWidth, int nPictureHeight);

class CTivanoCtrl : public COleControl {
 public:
  CTivanoCtrl();
  ~CTivanoCtrl() override;

  // --- Automation methods.
  long Open(LPCSTR szFileName);
  // The automation method hides IOleObject::Close(saveOption) on purpose: the dispatch map must
  // name this one alone, and containers deactivate the control through IOleObject.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  long Close();
#pragma GCC diagnostic pop
  long Play();
  long Pause();
  long SetPos(double nPos);
  double GetPos();
  long Stop();
  double GetDuration();
  VARIANT GetCurrentFrame();
  VARIANT GetFrameAt(double nPos);
  BOOL SaveAsJpg(double nPos, long nWidth, long nHeight, LPCSTR pszPath);
  void AboutBox();
  short GetCursorType();
  void SetCursorType(short nNewValue);

  // --- Change notifications.
  void OnShowControlBarChanged();
  void OnAutoStartChanged();
  void OnRepeatChanged();
  void OnFullScreenChanged();
  void OnStretchVideoChanged();
  void OnEnableContextMenuChanged();
  void OnLogoChanged();
  void OnMediaURLChanged();
  void OnMediaNameChanged();
  void OnSelectionStartChanged();
  void OnSelectionEndChanged();
  void OnEventStartChanged();
  void OnEventDurationChanged();
  void OnCompanyNameChanged();
  void OnShowErrorPopupChanged();
  void OnBackgroundColorChanged();
  void OnAutoResizeChanged();
  void OnAudioTrackChanged();
  void OnKaraokeTrackChanged();
  void OnVolumeChanged();
  void OnCodePageChanged();

  // --- The open pipeline.
  CString BuildLocator(LPCSTR pszName);
  BOOL IsValidLocator(CString& strLocator);
  BOOL IsControlReady();
  BOOL WaitForOpenComplete(DWORD dwMilliseconds);
  void SetIdleDisplay(BOOL bShow);
  static DWORD OpenThreadProc(LPVOID pParam);

  // --- COleControl.
  void DoPropExchange(CPropExchange* pPX) override;
  void OnResetState() override;
  void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
  DWORD GetControlFlags() override;
  DWORD GetMiscStatus() override;
  LPCLSID GetPropPageIDs(ULONG& count) override;
  plat::TypeLibraryHeader GetTypeLibraryHeader() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The engine, for tests and the module's page; null until the window exists.
  CPlayer* GetPlayer() const { return m_pPlayer.get(); }
  CMediaControlBar& GetControlBar() { return m_wndControlBar; }
  CErrorDlg& GetErrorDialog() { return m_errorDlg; }
  const CError& GetError() const { return m_error; }
  // Whether the last open worker has not returned yet.
  BOOL IsOpenWorkerRunning() const;
  // Whether a logo fetched over HTTP has not arrived yet.
  BOOL IsLogoFetchPending() const { return m_logoFetches.empty() ? FALSE : TRUE; }

  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnContextMenu(CWnd* pWnd, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 private:
  // What one open worker works on (CTivanoCtrlOpen.cpp).
  struct OpenJob;

  // A logo fetch under way: the Logo request it answers and whether it brings a JPEG picture.
  struct LogoFetch {
    LogoFetch(uint64_t nRequest, BOOL bIsJpeg, const CString& strURL, HWND notify)
        : request(nRequest), bJpeg(bIsJpeg), download(strURL, bIsJpeg ? ".JPG" : ".BMP", notify, WM_CTL_FETCHDONE) {}
    const uint64_t request;
    const BOOL bJpeg;
    CBackgroundDownload download;
  };

  // The rewriting, also giving the host's text with the same rewriting in its own case.
  CString BuildLocator(LPCSTR pszName, CString* pOriginal);
  // The station file at the URL, fetched into a temporary file that m_stationFile owns from
  // then on; empty when it could not be had within kOpenBlockMs or was longer than its limit.
  CString FetchStationFile(const CString& strURL);
  // Settings\StationFileMaxBytes, else kDefaultStationFileMaxBytes.
  static DWORD StationFileLimit();
  // The fetch's file, kept in m_stationFile; a refusal for its length is traced, fires Errors and
  // sets m_bStationFileRefused.
  CString TakeStationFile(CBackgroundDownload& fetch, const CString& strURL);
  // The logo's bitmap from a BMP file in memory (freed here, null: nothing), as the logo of the
  // Logo request given; fetches of older requests are given up.
  void ShowLogo(HGLOBAL hDib, uint64_t nRequest);
  LRESULT OnFetchDone(WPARAM wParam);

  // Handlers of the control's messages.
  LRESULT OnPlayerNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnProp(WPARAM wParam, LPARAM lParam);
  LRESULT OnPopupError(WPARAM wParam, LPARAM lParam);
  // Fires Errors and, when ShowErrorPopup is on, shows the error dialog; a numbered error is
  // shown under "Network Error" with its text as the first detail.
  void ShowError(long code, bool bNumbered, const CString& text, const CString& detail);
  LRESULT OnOpenBegin(WPARAM wParam);
  LRESULT OnOpenDone(WPARAM wParam, LPARAM lParam);
  void OnSeekTrack();
  void OnSeek();
  // The thumb let go without a seek: playback goes on as it was before the drag.
  void OnSeekEnd();
  void EndScrub();
  void OnVolumePopup();
  void OnSetVolume(WPARAM wParam);
  void OnSetMute(WPARAM wParam);
  BOOL OnUpdateCommand(UINT nID, CCmdUI* pCmdUI);
  void OnHelpCommand();
  CString FindBrowser();
  CString GetHelpLocator();

  // Timers and status.
  void OnPlayTick();
  void OnPlayerAtEnd();
  void EndOfMediaStep(CPlayer& player);
  void RunAsPlayTick(const std::function<void(CPlayer&)>& body);
  void OnCountdownTick();
  void ReportStatus(int nCode, LONG lValue);
  CString GetTimeText();
  CString GetDisplayName() const;
  void HideAnimation();
  // What the window thread does with the worker's sends while it waits for the worker to end.
  enum class WorkerSends {
    Queued,  // left for later: the worker is ended at the bound unless it finishes without them
    Served,  // answered, so a worker that has only its last steps to hand over ends at once
  };
  void EndOpenWorker(DWORD dwExitCode, WorkerSends sends);
  // Lets the ended worker's job go; its station file stays the control's unless it holds a newer one.
  void DropOpenJob();
  void ToggleProperty(BOOL& bMember, void (CTivanoCtrl::*pNotify)());
  void DrawLogo(CDC* pDC, int nWidth, int nPictureHeight);
  void DrawCountdown(CDC* pDC, int nWidth, int nPictureHeight);
  template <typename T>
  void ExchangeProperty(CPropExchange* pPX, int nIndex, LPCSTR pszName, T& member, const T& defaultValue);

 public:
  // --- Property members, in dispatch order (the dispatch map binds them).
  BOOL m_bShowControlBar = TRUE;
  BOOL m_bAutoStart = TRUE;
  BOOL m_bRepeat = FALSE;
  BOOL m_bFullScreen = FALSE;
  BOOL m_bStretchVideo = FALSE;
  BOOL m_bEnableContextMenu = TRUE;
  CString m_strLogo;
  CString m_strMediaURL;
  CString m_strMediaName;
  double m_dSelectionStart = 0.0;
  double m_dSelectionEnd = -1.0;
  double m_dEventStart = 0.0;
  double m_dEventDuration = -1.0;
  CString m_strCompanyName;
  BOOL m_bShowErrorPopup = TRUE;
  CString m_strBackgroundColor = "#000000";
  BOOL m_bAutoResize = FALSE;
  long m_nAudioTrack = 0;
  long m_nKaraokeTrack = 0;
  long m_nVolume = 50;
  long m_nCodePage = 0;

 private:
  // Every member below belongs to the window thread; the open worker sees only its job.
  CMediaControlBar m_wndControlBar;
  std::unique_ptr<CPlayer> m_pPlayer;
  // Held for the whole of the play tick, SetPos and the seek handler. All three run on the window
  // thread and the section is recursive (a modal loop inside the tick may seek), so today it
  // excludes nothing; it keeps a tick and a seek apart should either ever run on another thread.
  CCriticalSection m_csPlayer;
  std::unique_ptr<CVolDlg> m_pVolDlg;
  short m_nCursorType = 1;
  CAnimateCtrl m_wndAnimate;
  double m_dEventClock = 0.0;
  // The browser the Help command started, or null.
  std::unique_ptr<plat::Process> m_piHelp;
  CErrorDlg m_errorDlg;
  CError m_error;
  BOOL m_bScrubPaused = FALSE;
  CString m_strLastURL;
  COLORREF m_crBackground = 0;
  int m_nSavedState = 0;
  double m_dResumePos = -1.0;
  BYTE m_bResume = 0;
  HBITMAP m_hLogoBitmap = nullptr;
  HANDLE m_hOpenThread = nullptr;
  HANDLE m_hOpenEvent = nullptr;
  // Set once the last reference has gone: the window's last messages, which arrive while the
  // object is being destroyed, must not hold it again.
  BOOL m_bReleased = FALSE;
  BOOL m_abPropChanged[PERSISTED_PROPERTIES] = {};
  BOOL m_bShowIdle = TRUE;
  BOOL m_bMute = FALSE;
  BOOL m_bOpening = FALSE;
  BOOL m_bCountdownTimer = FALSE;
  BOOL m_bPlayTimer = FALSE;
  BOOL m_bCreated = FALSE;
  BOOL m_bInPlayTick = FALSE;
  BOOL m_bInCountdownTick = FALSE;
  BOOL m_bFullScreenByClick = FALSE;
  // Set while the window is being destroyed: what the worker hands over then opens no dialog.
  BOOL m_bDestroying = FALSE;
  // The job of the last worker started; its id tells a stale worker's sends apart.
  std::shared_ptr<OpenJob> m_pOpenJob;
  uint64_t m_nOpenJobs = 0;
  // Logo fetches under way, oldest first. Of several Logo requests, the newest one that brings a
  // picture stays shown, as if each had been read in turn.
  std::vector<std::unique_ptr<LogoFetch>> m_logoFetches;
  uint64_t m_nLogoRequests = 0;
  // How many Opens wait for a station file, one inside another.
  UINT_PTR m_nStationFetches = 0;
  // The station file fetched last, until the next open worker takes it over, and the one that
  // worker opened once it is done: deleted when an open of it fails, when a newer one replaces
  // it, or with the control. So a control keeps one at most.
  FetchedFile m_stationFile;
  // The last station fetch was refused for its length, so the Open that made it ends.
  BOOL m_bStationFileRefused = FALSE;
};
