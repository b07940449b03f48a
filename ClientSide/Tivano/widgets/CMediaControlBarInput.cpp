// The bar's mouse handling: hover and press shades, dragging the thumb, the click actions sent
// to the parent, on the window's thread. The capture is taken on the first move over the bar so
// that leaving it is noticed, and is never let go while the button is down.
#include <cstdint>

#include "platform/ui/Focus.h"
#include "widgets/CMediaControlBar.h"
#include "widgets/ControlBarMessages.h"

void CMediaControlBar::SendToParent(UINT message, WPARAM wParam) {
  CWnd* parent = GetParent();
  if (!parent) return;
  m_mutex.unlock();
  parent->SendMessage(message, wParam, 0);
  m_mutex.lock();
}

void CMediaControlBar::OnLButtonDown(UINT, CPoint point) {
  Lock lock(m_mutex);
  m_nPressedItem = HitTestLocked(point);
  m_bButtonDown = true;
  RepaintItemLocked(m_nPressedItem, kShadePressed);
  Default();
  // The press is the first drag step: a click on the seek area seeks to the pressed point.
  MouseMoveLocked(point);
}

void CMediaControlBar::OnMouseMove(UINT, CPoint point) {
  Default();
  Lock lock(m_mutex);
  MouseMoveLocked(point);
}

void CMediaControlBar::MouseMoveLocked(CPoint point) {
  const bool wasCaptured = m_bCaptured;
  if (m_bButtonDown) DragStepLocked(point);
  if (!wasCaptured) {
    m_nHoveredItem = HitTestLocked(point);
    if (!m_bButtonDown) {
      RepaintItemLocked(m_nHoveredItem, kShadeHover);
      SetCapture();
      m_bCaptured = true;
    }
    return;
  }
  if (m_rectClient.PtInRect(point)) {
    HoverUpdateLocked(point);
    return;
  }
  if (!m_bButtonDown) {
    ReleaseCapture();
    RepaintItemLocked(m_nHoveredItem, kShadeNormal);
    m_bCaptured = false;
  }
  m_nHoveredItem = BarItemNone;
}

void CMediaControlBar::HoverUpdateLocked(CPoint point) {
  const int item = HitTestLocked(point);
  if (item == m_nHoveredItem) return;
  if (m_bButtonDown) {
    // The pressed item keeps its shade; the hover shade comes back at the release.
    m_nHoveredItem = item;
    return;
  }
  RepaintItemLocked(m_nHoveredItem, kShadeNormal);
  m_nHoveredItem = item;
  RepaintItemLocked(item, kShadeHover);
}

void CMediaControlBar::DragStepLocked(CPoint point) {
  const int item = HitTestLocked(point);
  if (item != m_nPressedItem) {
    RepaintItemLocked(m_nPressedItem, kShadeNormal);
    m_nPressedItem = item;
    RepaintItemLocked(item, kShadePressed);
  }
  if (m_nPressedItem != BarItemSeek || m_nSeekState != ItemEnabled) return;
  const int width = m_rectSeek.Width();
  if (width <= 0) return;
  const float fraction = static_cast<float>(point.x - m_rectSeek.left) / static_cast<float>(width);
  // The range's minimum does not enter: the control's range always starts at 0.
  const float position = static_cast<float>(static_cast<DWORD>(m_lRangeMax)) * fraction;
  m_lPosition = static_cast<LONG>(static_cast<int64_t>(position));
  RepaintItemLocked(BarItemSeek, kShadePressed);
  m_lShownSeconds = m_lPosition;
  m_bTextValid = false;
  RepaintItemLocked(BarItemTime);
  m_bDragged = true;
  m_bTracked = true;
  SendToParent(WM_CTL_SEEKTRACK, static_cast<WPARAM>(static_cast<DWORD>(m_lPosition)));
}

bool CMediaControlBar::ClickActionLocked() {
  if (ItemStateLocked(m_nPressedItem) != ItemEnabled) return false;
  bool seekSent = false;
  switch (m_nPressedItem) {
    case BarItemPlayPause:
      SendToParent(m_bPlayArmed ? WM_CTL_PLAY : WM_CTL_PAUSE, 0);
      break;
    case BarItemStop:
      SendToParent(WM_CTL_STOP, 0);
      break;
    case BarItemSeek:
      if (!m_bDragged) break;
      if (m_lPosition != m_lLastSeek) {
        // The pressed item is still the seek area while the control handles this, so the
        // position it sets from the player's clock is ignored and the thumb stays put.
        const LONG position = m_lPosition;
        SendToParent(WM_CTL_SEEK, 0);
        m_lLastSeek = position;
        seekSent = true;
      }
      m_lShownSeconds = m_lPosition;
      m_bTextValid = false;
      m_bDragged = false;
      break;
    case BarItemTime:
      m_bElapsed = !m_bElapsed;
      m_bTextValid = false;
      RepaintItemLocked(BarItemTime);
      break;
    case BarItemVolume:
      SendToParent(WM_CTL_VOLUMEPOPUP, m_bMuted ? 0 : 1);
      break;
    default:
      break;
  }
  return seekSent;
}

void CMediaControlBar::OnLButtonUp(UINT, CPoint) {
  Lock lock(m_mutex);
  const bool seekSent = ClickActionLocked();
  // The track messages of this press paused playback; a release that asks for no seek (the
  // thumb back where the last seek went, or let go over another item) must still end that.
  if (m_bTracked && !seekSent) SendToParent(WM_CTL_SEEKEND, 0);
  m_bTracked = false;
  RepaintItemLocked(m_nPressedItem, kShadeNormal);
  m_nPressedItem = BarItemNone;
  RepaintItemLocked(m_nHoveredItem, kShadeHover);
  if (m_nHoveredItem == BarItemNone) {
    ReleaseCapture();
    m_bCaptured = false;
  }
  m_bButtonDown = false;
  Default();
}
