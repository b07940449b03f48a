#pragma once
// The strip of transport controls along the bottom of the player control: play/pause, stop, a
// seek area with its thumb, a time display and a volume button. It holds no playback logic: the
// control pushes state in through the setters and the bar reports the user's clicks to its
// parent with synchronous messages (ControlBarMessages.h); seconds are whole 32-bit LONGs.
// Window messages run on the window's thread; the setters may also come from one other thread at
// a time (the control's open worker), so every field is guarded by m_mutex, which is never held
// across a message to the parent or while waiting for the window's thread.
#include <mutex>

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/ThreadSafety.h"
#include "platform/ui/CWnd.h"
#include "widgets/CStaticCounter.h"

class CDC;

// Item indices, used by the hit test, the setters and the click actions.
enum BarItem {
  BarItemNone = 0,
  BarItemPlayPause = 1,
  BarItemStop = 2,
  BarItemSeek = 3,
  BarItemTime = 4,
  BarItemVolume = 5,
};

enum BarItemState {
  ItemHidden = 0,
  ItemDisabled = 1,
  ItemEnabled = 2,
};

class CMediaControlBar : public CWnd {
 public:
  static constexpr int kShadeNormal = 128;
  static constexpr int kShadeHover = 172;
  static constexpr int kShadePressed = 212;
  static constexpr COLORREF kOutline = RGB(196, 196, 196);
  // The glyphs: the play triangle when a click plays, the pause bars when it pauses, the stop
  // square, the speaker and its mute cross; every glyph is kGlyphDisabled when its item is off.
  static constexpr COLORREF kPlayGlyph = RGB(0, 255, 0);
  static constexpr COLORREF kPauseGlyph = RGB(255, 255, 0);
  static constexpr COLORREF kStopGlyph = RGB(255, 0, 0);
  static constexpr COLORREF kSpeakerGlyph = RGB(255, 255, 0);
  static constexpr COLORREF kMuteCross = RGB(255, 0, 0);
  static constexpr COLORREF kGlyphDisabled = RGB(128, 128, 128);
  static constexpr COLORREF kTimeEnabled = CStaticCounter::kDefaultColour;
  static constexpr COLORREF kTimeDisabled = RGB(175, 175, 175);
  static constexpr COLORREF kBlinkDim = RGB(96, 96, 96);

  CMediaControlBar();
  ~CMediaControlBar() override;

  // Both repaint the whole bar before they return; from a thread other than the window's, the
  // window's thread paints and the call waits for it.
  void DisableAll();
  void EnableAll();
  // Items 1 to 5; a hidden item gives its room to the seek area at once.
  void SetItemState(int item, int state);
  // Play/pause: play armed; time: elapsed mode; volume: muted; stop: nothing stored.
  void SetItemFlag(int item, BOOL flag);
  void SetRange(LONG min, LONG max);
  LONG GetPosition() const;
  // Ignored while the user holds the thumb.
  void SetPosition(LONG pos);
  // Shows at the next repaint of the time display.
  void SetLive(BOOL live);
  // Blinks `text` (empty: the previous text) in the time display. Only the window's thread gets
  // the blink timer; from another thread the text shows without blinking.
  void StartBuffering(CString text);
  void StopBuffering();

  // The item rectangles of the last layout, in client coordinates (BarItemNone: empty).
  CRect GetItemRect(int item) const;
  // The item under a client point: only x counts, and an edge pixel belongs to the left item.
  int HitTest(CPoint point) const;

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;

 private:
  using Lock = plat::RecursiveMutexLock;

  // --- Each of these expects m_mutex held by the caller.
  void LayoutLocked() REQUIRES(m_mutex);
  int HitTestLocked(CPoint point) const REQUIRES(m_mutex);
  int ItemStateLocked(int item) const REQUIRES(m_mutex);
  int* ItemStatePtrLocked(int item) REQUIRES(m_mutex);
  const CRect* ItemRectLocked(int item) const REQUIRES(m_mutex);
  void SetAllStatesLocked(int state) REQUIRES(m_mutex);
  void RepaintItemLocked(int item, int shade) REQUIRES(m_mutex);
  void RepaintItemLocked(int item) REQUIRES(m_mutex);
  void DrawGradientLocked(CDC* pDC, int r, int g, int b, int width, int x) const REQUIRES(m_mutex);
  void DrawItemLocked(CDC* pDC, int item, int x) REQUIRES(m_mutex);
  void DrawPlayPauseLocked(CDC* pDC, int x) const REQUIRES(m_mutex);
  void DrawStopLocked(CDC* pDC, int x) const REQUIRES(m_mutex);
  void DrawSeekLocked(CDC* pDC, int x) const REQUIRES(m_mutex);
  void DrawTimeLocked(CDC* pDC, int x) REQUIRES(m_mutex);
  void DrawVolumeLocked(CDC* pDC, int x) const REQUIRES(m_mutex);
  void MouseMoveLocked(CPoint point) REQUIRES(m_mutex);
  void HoverUpdateLocked(CPoint point) REQUIRES(m_mutex);
  void DragStepLocked(CPoint point) REQUIRES(m_mutex);
  // Whether it sent WM_CTL_SEEK.
  bool ClickActionLocked() REQUIRES(m_mutex);
  // Sends to the parent with m_mutex released, so the control may call the setters (or wait
  // for its worker, which may be calling them) while it handles the message.
  void SendToParent(UINT message, WPARAM wParam) REQUIRES(m_mutex);
  void RedrawAll(int state);

  // Recursive because the window system calls the bar's own procedure synchronously (capture
  // changes, an immediate repaint) while one of its handlers holds it.
  mutable plat::RecursiveMutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  CRect m_rectClient GUARDED_BY(m_mutex);
  CRect m_rectPlayPause GUARDED_BY(m_mutex);
  CRect m_rectStop GUARDED_BY(m_mutex);
  CRect m_rectSeek GUARDED_BY(m_mutex);
  CRect m_rectTime GUARDED_BY(m_mutex);
  CRect m_rectVolume GUARDED_BY(m_mutex);

  int m_nPlayPauseState GUARDED_BY(m_mutex) = ItemEnabled;
  bool m_bPlayArmed GUARDED_BY(m_mutex) = true;
  int m_nStopState GUARDED_BY(m_mutex) = ItemEnabled;
  int m_nSeekState GUARDED_BY(m_mutex) = ItemEnabled;
  LONG m_lRangeMin GUARDED_BY(m_mutex) = 0;
  LONG m_lRangeMax GUARDED_BY(m_mutex) = 1;
  LONG m_lPosition GUARDED_BY(m_mutex) = 0;
  LONG m_lLastSeek GUARDED_BY(m_mutex) = 0;
  bool m_bDragged GUARDED_BY(m_mutex) = false;
  bool m_bTracked GUARDED_BY(m_mutex) = false;  // WM_CTL_SEEKTRACK went since the button came down
  int m_nTimeState GUARDED_BY(m_mutex) = ItemEnabled;
  bool m_bElapsed GUARDED_BY(m_mutex) = true;
  LONG m_lShownSeconds GUARDED_BY(m_mutex) = 0;
  CStaticCounter m_counter GUARDED_BY(m_mutex);
  LONG m_lDuration GUARDED_BY(m_mutex) = 0;
  bool m_bTextValid GUARDED_BY(m_mutex) = true;
  BOOL m_bLive GUARDED_BY(m_mutex) = FALSE;
  BOOL m_bBlinking GUARDED_BY(m_mutex) = FALSE;
  CString m_strBlinkText GUARDED_BY(m_mutex) = "Buffering";
  UINT_PTR m_nBlinkTimer GUARDED_BY(m_mutex) = 0;
  int m_nVolumeState GUARDED_BY(m_mutex) = ItemEnabled;
  bool m_bMuted GUARDED_BY(m_mutex) = false;
  bool m_bBlinkPhase GUARDED_BY(m_mutex) = false;
  bool m_bCaptured GUARDED_BY(m_mutex) = false;
  bool m_bButtonDown GUARDED_BY(m_mutex) = false;
  int m_nHoveredItem GUARDED_BY(m_mutex) = BarItemNone;
  int m_nPressedItem GUARDED_BY(m_mutex) = BarItemNone;
};
