/*
 * Keeps the state of the player's control bar and turns it into rectangles, hit tests and
 * repaints. Setters change the fields under m_mutex and then repaint the items concerned, since
 * calls can come from the open worker as well as the window's thread. Methods ending in Locked
 * expect the caller to hold that mutex already. Layout places the fixed items from both ends and
 * gives the seek bar the rest; the hit test reads the resulting edges. While buffering, a timer
 * switches the time display between two colours.
 */
#include "widgets/CMediaControlBar.h"

#include "platform/core/CTimeSpan.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/Focus.h"
#include "platform/ui/WindowApi.h"
#include "widgets/ControlBarMessages.h"

namespace {

// Relies on the item ids being consecutive, with PlayPause first and Volume last.
bool IsItem(int item) { return item >= BarItemPlayPause && item <= BarItemVolume; }

}  // namespace

CMediaControlBar::CMediaControlBar() {
  // The counter reads 00:00:00 until a position arrives.
  m_counter.SetText(CTimeSpan(0).Format("%H:%M:%S"));
}

CMediaControlBar::~CMediaControlBar() = default;

// Returns a pointer into this object, to be used only while the lock is held, or null for an
// unknown id.
int* CMediaControlBar::ItemStatePtrLocked(int item) {
  switch (item) {
    case BarItemPlayPause: return &m_nPlayPauseState;
    case BarItemStop: return &m_nStopState;
    case BarItemSeek: return &m_nSeekState;
    case BarItemTime: return &m_nTimeState;
    case BarItemVolume: return &m_nVolumeState;
    default: return nullptr;
  }
}

// The cast lets this const reader share the switch above; it only reads. An unknown id counts as
// hidden.
int CMediaControlBar::ItemStateLocked(int item) const {
  int* state = const_cast<CMediaControlBar*>(this)->ItemStatePtrLocked(item);
  return state ? *state : ItemHidden;
}

const CRect* CMediaControlBar::ItemRectLocked(int item) const {
  switch (item) {
    case BarItemPlayPause: return &m_rectPlayPause;
    case BarItemStop: return &m_rectStop;
    case BarItemSeek: return &m_rectSeek;
    case BarItemTime: return &m_rectTime;
    case BarItemVolume: return &m_rectVolume;
    default: return nullptr;
  }
}

// Copies the rectangle under the lock, so the caller's result is unaffected by a later layout.
CRect CMediaControlBar::GetItemRect(int item) const {
  Lock lock(m_mutex);
  const CRect* rect = ItemRectLocked(item);
  return rect ? *rect : CRect();
}

// Example with all items shown on a bar 300 wide: play 0 to 32, stop 32 to 48, volume 284 to 300,
// time 224 to 284, which leaves 48 to 224 for seek. A hidden item gets an empty rectangle and
// takes no width.
void CMediaControlBar::LayoutLocked() {
  GetClientRect(&m_rectClient);
  const int bottom = m_rectClient.bottom;
  int x = 0;
  m_rectPlayPause.SetRectEmpty();
  if (m_nPlayPauseState > ItemHidden) {
    m_rectPlayPause.SetRect(x, 0, x + 32, bottom);
    x += 32;
  }
  m_rectStop.SetRectEmpty();
  if (m_nStopState > ItemHidden) {
    m_rectStop.SetRect(x, 0, x + 16, bottom);
    x += 16;
  }
  int r = m_rectClient.right;
  m_rectVolume.SetRectEmpty();
  if (m_nVolumeState > ItemHidden) {
    m_rectVolume.SetRect(r - 16, 0, r, bottom);
    r -= 16;
  }
  m_rectTime.SetRectEmpty();
  if (m_nTimeState > ItemHidden) {
    m_rectTime.SetRect(r - 60, 0, r, bottom);
    r -= 60;
  }
  // On a bar narrower than the fixed items this has no positive width; it is then never drawn
  // and the hit test never reaches it.
  m_rectSeek.SetRect(x, 0, r, bottom);
}

int CMediaControlBar::HitTest(CPoint point) const {
  Lock lock(m_mutex);
  return HitTestLocked(point);
}

// Only x matters. The tests run from left to right and the first right edge not left of x wins, so
// their order must match the layout: with the 300 wide bar, x = 100 passes 32 and 48 and stops at
// seek's 224.
int CMediaControlBar::HitTestLocked(CPoint point) const {
  const int x = point.x;
  if (x < 0) return BarItemNone;
  if (x <= m_rectPlayPause.right) return BarItemPlayPause;
  if (x <= m_rectStop.right) return BarItemStop;
  if (x <= m_rectSeek.right) return BarItemSeek;
  if (x <= m_rectTime.right) return BarItemTime;
  if (x <= m_rectVolume.right) return BarItemVolume;
  return BarItemNone;
}

void CMediaControlBar::OnSize(UINT, int, int) {
  Default();
  Lock lock(m_mutex);
  LayoutLocked();
}

void CMediaControlBar::SetAllStatesLocked(int state) {
  m_nPlayPauseState = m_nStopState = m_nSeekState = m_nTimeState = m_nVolumeState = state;
}

void CMediaControlBar::RedrawAll(int state) {
  {
    Lock lock(m_mutex);
    SetAllStatesLocked(state);
  }
  // Not under m_mutex: from the open worker this waits for the window's thread, whose paint
  // takes the lock.
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMediaControlBar::DisableAll() { RedrawAll(ItemDisabled); }

void CMediaControlBar::EnableAll() { RedrawAll(ItemEnabled); }

void CMediaControlBar::SetItemState(int item, int state) {
  // Keeps out unknown ids, for which the pointer written through below would be null.
  if (!IsItem(item) || state < ItemHidden || state > ItemEnabled) return;
  Lock lock(m_mutex);
  *ItemStatePtrLocked(item) = state;
  if (state == ItemHidden) LayoutLocked();
  RepaintItemLocked(item);
}

void CMediaControlBar::SetItemFlag(int item, BOOL flag) {
  Lock lock(m_mutex);
  switch (item) {
    case BarItemPlayPause: m_bPlayArmed = flag != FALSE; break;
    // The display keeps its text until something else makes it stale.
    case BarItemTime: m_bElapsed = flag != FALSE; break;
    case BarItemVolume: m_bMuted = flag != FALSE; break;
    // Stop has no flag and is just repainted; seek and unknown ids return without a repaint.
    case BarItemStop: break;
    default: return;
  }
  RepaintItemLocked(item);
}

void CMediaControlBar::SetRange(LONG min, LONG max) {
  Lock lock(m_mutex);
  m_lRangeMin = min;
  m_lRangeMax = max;
  // Subtracting as DWORD makes an overflow wrap instead of being undefined. A reversed range gives
  // a negative duration: min 70, max 10 gives -60.
  m_lDuration = static_cast<LONG>(static_cast<DWORD>(max) - static_cast<DWORD>(min));
  m_bTextValid = false;
  RepaintItemLocked(BarItemSeek);
  RepaintItemLocked(BarItemTime);
}

LONG CMediaControlBar::GetPosition() const {
  Lock lock(m_mutex);
  return m_lPosition;
}

void CMediaControlBar::SetPosition(LONG pos) {
  Lock lock(m_mutex);
  // The user's hand on the thumb wins over the player's clock.
  if (m_nPressedItem == BarItemSeek) return;
  // A position that arrives during a drag is dropped, not saved for later.
  m_lPosition = pos;
  m_lShownSeconds = pos;
  m_bTextValid = false;
  RepaintItemLocked(BarItemSeek);
  RepaintItemLocked(BarItemTime);
}

void CMediaControlBar::SetLive(BOOL live) {
  Lock lock(m_mutex);
  m_bLive = live;
}

void CMediaControlBar::StartBuffering(CString text) {
  Lock lock(m_mutex);
  // While the timer runs, a further call changes nothing, not even the text. Without a timer, the
  // next call tries again.
  if (m_nBlinkTimer != 0) return;
  if (!text.IsEmpty()) m_strBlinkText = text;
  // Timers belong to the window's thread; from any other the call gets none and the text shows
  // at the next repaint without blinking.
  m_nBlinkTimer = m_hWnd ? SetTimer(IDT_BLINK, BLINK_PERIOD_MS, nullptr) : 0;
  m_bBlinking = TRUE;
}

void CMediaControlBar::StopBuffering() {
  Lock lock(m_mutex);
  // Cleared before the window check, so blinking ends even when the window is gone.
  m_bBlinking = FALSE;
  m_bTextValid = false;
  if (!IsWindow(m_hWnd)) return;
  if (m_nBlinkTimer != 0) {
    KillTimer(m_nBlinkTimer);
    m_nBlinkTimer = 0;
  }
  // The last tick may have left the dim colour, so the one matching the state is put back.
  if (m_nTimeState == ItemEnabled) m_counter.SetColour(kTimeEnabled);
  if (m_nTimeState == ItemDisabled) m_counter.SetColour(kTimeDisabled);
  InvalidateRect(&m_rectTime, TRUE);
}

void CMediaControlBar::OnTimer(UINT_PTR id) {
  {
    Lock lock(m_mutex);
    // KillTimer does not remove a WM_TIMER already queued, so a late tick must find m_bBlinking
    // false and leave the colour alone.
    if (id == IDT_BLINK && m_bBlinking) {
      m_counter.SetColour(m_bBlinkPhase ? kBlinkDim : kTimeEnabled);
      m_bBlinkPhase = !m_bBlinkPhase;
      InvalidateRect(&m_rectTime, TRUE);
    }
  }
  // Runs for every timer id, after the lock is released.
  Default();
}
