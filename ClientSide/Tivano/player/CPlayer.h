#pragma once
// The playback engine: a hidden child window of the control that owns the filter graph of the
// open medium and reports everything to the control with WM_PLAYERNOTIFY. The control owns the
// engine. Every operation runs on the window thread, except OpenMedia, which runs on the
// control's open worker and hands each of its stages to the window thread (see OpenContext.h).
#include <memory>
#include <mutex>

#include "platform/com/ComPtr.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/media/FilterGraph.h"
#include "platform/ui/CWnd.h"
#include "player/OpenContext.h"
#include "player/PlayerTypes.h"

class CPlayer : public CWnd {
 public:
  // The parent's window owns the video window and receives the notifications.
  explicit CPlayer(CWnd* pParent);
  ~CPlayer() override;

  // Life of one medium.
  BOOL CreateGraph();
  BOOL OpenMedia(const char* pszLocator);
  void SeekToStartPosition(const char* pszLocator);
  BOOL CloseMedia();
  // TRUE once the pipelines of every graph released so far are down, so that no streaming
  // thread of theirs runs on; FALSE when `dwMilliseconds` passed first.
  BOOL WaitForReleasedGraphs(DWORD dwMilliseconds);
  void ReportError(HRESULT hr, LONG lDetail);
  UINT MapServerError(LONG lDetail);
  void NotifyParent(int nCode, LONG lValue);
  CString GetErrorText() const { return m_strError; }
  // While PN_ERROR of a failed open is handled: the graph's words on what failed (the element
  // it lacks, say), else empty.
  CString GetErrorDetail() const { return m_strErrorDetail; }
  LONG GetErrorCode() const { return m_lError; }
  int GetState() const { return m_nState; }
  BOOL IsOpen() const { return m_nState != PLAYER_NONE; }
  CString GetMediaURL() const { return m_strMediaURL; }

  // Transport, positions and volume.
  BOOL Play();
  BOOL Pause();
  BOOL Stop();
  BOOL StopGraph();
  BOOL EnsurePaused(BOOL bPause);
  BOOL CanPlay() const { return m_nState == PLAYER_STOPPED || m_nState == PLAYER_PAUSED; }
  BOOL CanPause() const { return m_nState == PLAYER_PLAYING; }
  BOOL CanStop() const { return m_nState == PLAYER_PLAYING || m_nState == PLAYER_PAUSED; }
  double GetDuration() const { return m_dDuration; }
  BOOL IsDurationUnknown() const { return m_dDuration == -1; }
  double GetPosition();
  BOOL SetPosition(double dSeconds);
  double GetSelectionStart() const { return m_dSelStart; }
  void SetSelectionStart(double dSeconds) { m_dSelStart = dSeconds; }
  double GetSelectionEnd() const { return m_dSelEnd; }
  void SetSelectionEnd(double dSeconds) { m_dSelEnd = dSeconds; }
  BOOL HasSelection() const { return m_dSelStart != 0 || m_dSelEnd != -1; }
  void SetRepeat(BOOL bRepeat);
  BOOL IsRepeat() const { return m_bRepeat; }
  int GetRepeatCount() const { return m_nRepeatCount; }
  void SetAtEnd(BOOL bAtEnd) { m_bAtEnd = bAtEnd; }
  BOOL IsAtEnd() const { return m_bAtEnd; }
  void HandleEndOfMedia();
  BOOL SetVolume(int nVolume);

  // Graph events.
  void OnGraphNotify();
  BOOL IsStreamSwitching() const { return m_bStreamSwitch; }
  BOOL IsAnimationWanted() const { return m_bAnimation; }
  BOOL IsSliderEnabled() const { return m_bSlider; }
  BOOL IsLive() const { return m_bLive; }

  // The streaming-server step.
  BOOL ResolveStreamServer(const char* pszLocator);

  // Audio track and karaoke channel: 0 both, 1 left or first, 2 right or second; -1 after a
  // failed attempt.
  void SetAudioTrack(int nTrack);
  int GetAudioTrack() const { return m_nAudioTrack; }
  void SetKaraokeTrack(int nTrack);
  int GetKaraokeTrack() const { return m_nKaraokeTrack; }

  // Video window, stretch and full screen.
  BOOL SetVideoOwner(BOOL bDetach);
  void UpdateVideoRect(BOOL bEmpty);
  void SetStretch(BOOL bStretch) { m_bStretch = bStretch; }
  BOOL IsStretch() const { return m_bStretch; }
  void SetShowControlBar(BOOL bShow) { m_bShowControlBar = bShow; }
  void SetBarHeight(WORD wHeight) { m_wBarHeight = wHeight; }
  // The object to keep alive while a message is handled (not owned); null for none.
  void SetOwnerObject(IUnknown* pOwner) { m_pOwnerObject = pOwner; }
  void SetAutoResize(BOOL bAutoResize) { m_bAutoResize = bAutoResize; }
  BOOL IsAutoResize() const { return m_bAutoResize; }
  BOOL IsAudioOnly() const { return m_bAudioOnly; }
  BOOL SetFullScreen(BOOL bFullScreen);
  void ResizeTopWindow();
  CSize GetVideoSize() const { return m_sizeVideo; }
  CSize GetDisplaySize() const { return m_sizeDisplay; }

  // Frame grab: a packed DIB owned by the engine, valid until the next grab; null on failure.
  BYTE* GrabCurrentFrame();
  BYTE* GrabFrameAt(double dSeconds);
  size_t GetFrameBytes() const { return m_nFrameBytes; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  // The message by which the open worker hands the stage of its context (wParam: the context's
  // id) to the window thread.
  static constexpr UINT WM_PLAYER_OPENSTEP = WM_USER + 0x50;

  // One interface of the current graph for one call; empty when there is no graph or it does
  // not answer it.
  template <typename T>
  CComPtr<T> GraphInterface() const {
    CComPtr<T> result;
    if (m_pGraph) m_pGraph.QueryInterface(&result);
    return result;
  }
  void ReleaseGraph();
  void SetError(UINT nStringId);
  // A seek there is refused: beyond the duration, or outside a selection that has an end.
  BOOL IsOutOfSeekRange(double dSeconds) const;
  // Grab steps shared by the two grabs.
  void FreeFrame();
  void CopyCurrentImage(IBasicVideo* pVideo);
  // The worker's side of an open and the window thread's side of each stage.
  // A new context for the graph (null: none), so the stages of every older open are stale.
  void NewOpenContext(IGraphBuilder* pGraph);
  std::shared_ptr<plat::OpenContext> CurrentOpen();
  static LRESULT RunStage(const plat::OpenContext& context);
  static LONG ServerErrorOf(const CComPtr<IGraphBuilder>& pGraph);
  static CString ErrorDetailOf(const CComPtr<IGraphBuilder>& pGraph);
  BOOL OnOpenStep(WPARAM contextId);
  BOOL FinishOpen(const plat::OpenStep& step);
  // The height kept free below the video for the control bar.
  int BarStripHeight() const;

  CWnd* m_pParent;
  // The COM object that owns the engine, or null. Held while the engine handles a message: what
  // the engine reports can reach the host, which may release that object before the handler
  // returns.
  IUnknown* m_pOwnerObject = nullptr;
  CString m_strMediaURL;
  CComPtr<IGraphBuilder> m_pGraph;
  BOOL m_bRepeat = FALSE;
  // The repeat flag as the host set it while a live medium forces repeat on.
  BOOL m_bRepeatBeforeLive = FALSE;
  BOOL m_bStretch = FALSE;
  int m_nRepeatCount = 0;
  WORD m_wBarHeight = 0;
  double m_dDuration = 0;
  BOOL m_bAtEnd = FALSE;
  BOOL m_bShowControlBar = TRUE;
  std::unique_ptr<BYTE[]> m_pFrame;
  size_t m_nFrameBytes = 0;
  double m_dSelStart = 0;
  double m_dSelEnd = -1;
  CString m_strError;
  CString m_strErrorDetail;  // set only while a failed open's PN_ERROR is sent
  LONG m_lError = 0;
  int m_nHeldState = 0;
  BOOL m_bAnimation = FALSE;
  BOOL m_bLive = FALSE;
  BOOL m_bSlider = TRUE;
  BOOL m_bStreamSwitch = FALSE;
  BOOL m_bAudioOnly = FALSE;
  CSize m_sizeVideo{0, 0};
  CSize m_sizeDisplay{0, 0};
  BOOL m_bAutoResize = FALSE;
  int m_nKaraokeTrack = 0;
  int m_nAudioTrack = 0;
  int m_nState = PLAYER_NONE;

  // The contexts made so far; window thread only.
  uint64_t m_nOpenContexts = 0;
  // The context of the current graph, the one an open worker picks up. Written only on the
  // window thread, always under m_openLock; the worker reads it under the lock.
  std::mutex m_openLock;
  std::shared_ptr<plat::OpenContext> m_pOpen;
};
