// The bar's pictures: the full repaint of WM_PAINT, the item repaints of hover, press and the
// setters, the background gradient and each item's drawing. Every drawing goes through an
// off-screen surface and runs with m_mutex held.
#include <cstdint>
#include <limits>

#include "platform/gdi/CDC.h"
#include "platform/ui/CPaintDC.h"
#include "widgets/COffscreenDC.h"
#include "widgets/CMediaControlBar.h"

namespace {

void FillPolygon(CDC* pDC, const POINT* points, int count, COLORREF colour) {
  CBrush brush(colour);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  pDC->Polygon(points, count);
  if (pOldBrush) pDC->SelectObject(pOldBrush);
}

void Line(CDC* pDC, int x0, int y0, int x1, int y1) {
  pDC->MoveTo(x0, y0);
  pDC->LineTo(x1, y1);
}

}  // namespace

void CMediaControlBar::OnPaint() {
  // The bar's lock comes before the paint DC's hold on the backing store, as in every repaint.
  Lock lock(m_mutex);
  CPaintDC dc(this);
  COffscreenDC surface(&dc, 1, PS_SOLID, kOutline, m_rectClient);
  if (!surface.IsReady()) return;
  DrawGradientLocked(&surface, kShadeNormal, kShadeNormal, kShadeNormal, 0, 0);
  // One background under all items, unclipped: a thumb at the end reaches into the time display.
  for (int item = BarItemPlayPause; item <= BarItemVolume; ++item)
    DrawItemLocked(&surface, item, ItemRectLocked(item)->left);
}

void CMediaControlBar::RepaintItemLocked(int item) {
  int shade = kShadeNormal;
  if (item == m_nPressedItem) {
    shade = kShadePressed;
  } else if (item == m_nHoveredItem) {
    shade = kShadeHover;
  }
  RepaintItemLocked(item, shade);
}

void CMediaControlBar::RepaintItemLocked(int item, int shade) {
  const CRect* rect = ItemRectLocked(item);
  if (!rect || ItemStateLocked(item) == ItemHidden || !m_hWnd) return;
  // An item without room (the seek area of a bar narrower than the fixed items) has nothing to
  // show, and an empty rectangle would make the surface cover the whole clip box.
  if (rect->IsRectEmpty()) return;
  // A window DC works from any thread, so the open worker's setters repaint on their own thread.
  CDC* dc = GetDC();
  if (!dc) return;
  {
    COffscreenDC surface(dc, 1, PS_SOLID, kOutline, *rect);
    if (surface.IsReady()) {
      DrawGradientLocked(&surface, shade, shade, shade, rect->Width(), 0);
      DrawItemLocked(&surface, item, 0);
    }
  }
  ReleaseDC(dc);
}

void CMediaControlBar::DrawGradientLocked(CDC* pDC, int r, int g, int b, int width, int x) const {
  if (width == 0) width = m_rectClient.Width();
  const int half = m_rectClient.Height() / 2;
  auto channel = [half](int row, int value) {
    int level = row < half ? MulDiv(row, value, half) : value - MulDiv(row - half, value, half);
    return static_cast<BYTE>(level);
  };
  // Black at the top and bottom, the full colour at the middle row; an odd last row stays as is.
  for (int row = 0; row < 2 * half; ++row)
    pDC->FillSolidRect(x - 2, row, width + 2, 1, RGB(channel(row, r), channel(row, g), channel(row, b)));
}

void CMediaControlBar::DrawItemLocked(CDC* pDC, int item, int x) {
  if (ItemStateLocked(item) == ItemHidden) return;
  switch (item) {
    case BarItemPlayPause: DrawPlayPauseLocked(pDC, x); break;
    case BarItemStop: DrawStopLocked(pDC, x); break;
    case BarItemSeek: DrawSeekLocked(pDC, x); break;
    case BarItemTime: DrawTimeLocked(pDC, x); break;
    case BarItemVolume: DrawVolumeLocked(pDC, x); break;
    default: break;
  }
}

void CMediaControlBar::DrawPlayPauseLocked(CDC* pDC, int x) const {
  const int W = m_rectPlayPause.Width(), H = m_rectPlayPause.Height();
  const int mid = x + W / 2;
  const bool enabled = m_nPlayPauseState == ItemEnabled;
  const COLORREF triangle = enabled && m_bPlayArmed ? kPlayGlyph : kGlyphDisabled;
  const COLORREF bars = enabled && !m_bPlayArmed ? kPauseGlyph : kGlyphDisabled;
  const POINT play[] = {{x + 2, 4}, {mid - 6, H / 2}, {x + 2, H - 4}};
  FillPolygon(pDC, play, 3, triangle);
  for (int shift : {0, 7}) {
    const POINT bar[] = {{mid + 1 + shift, 3}, {mid + 4 + shift, 3}, {mid + 4 + shift, H - 3}, {mid + 1 + shift, H - 3}};
    FillPolygon(pDC, bar, 4, bars);
  }
}

void CMediaControlBar::DrawStopLocked(CDC* pDC, int x) const {
  const int W = m_rectStop.Width(), top = m_rectStop.top, bottom = m_rectStop.bottom;
  const POINT square[] = {{x + 4, top + 4}, {x + W - 4, top + 4}, {x + W - 4, bottom - 4}, {x + 4, bottom - 4}};
  FillPolygon(pDC, square, 4, m_nStopState == ItemEnabled ? kStopGlyph : kGlyphDisabled);
}

void CMediaControlBar::DrawSeekLocked(CDC* pDC, int x) const {
  // The gradient behind is the track; only the thumb is drawn, and only on a range.
  const int W = m_rectSeek.Width();
  if (W <= 0 || m_lRangeMax == m_lRangeMin) return;
  const double offset = static_cast<double>(static_cast<DWORD>(m_lPosition) - static_cast<DWORD>(m_lRangeMin));
  const double span = static_cast<double>(static_cast<DWORD>(m_lRangeMax) - static_cast<DWORD>(m_lRangeMin));
  const double thumb = W * offset / span + x;
  // A position far outside the range puts the thumb off the surface, where nothing is drawn.
  if (thumb > std::numeric_limits<int>::max() - 16) return;
  const int thumbX = static_cast<int>(thumb);
  if (m_nSeekState == ItemEnabled) {
    DrawGradientLocked(pDC, 255, 128, 128, 8, thumbX);
  } else {
    DrawGradientLocked(pDC, 208, 208, 208, 8, thumbX);
  }
}

void CMediaControlBar::DrawTimeLocked(CDC* pDC, int x) {
  const int W = m_rectTime.Width(), H = m_rectTime.Height();
  const CRect text(x, 2, x + W, H - 2);
  // While blinking the timer owns the colour.
  if (!m_bBlinking) m_counter.SetColour(m_nTimeState == ItemEnabled ? kTimeEnabled : kTimeDisabled);
  if (m_bLive) {
    m_lShownSeconds = 0;
    m_lDuration = 0;
    m_bElapsed = true;
    m_counter.SetText(m_bBlinking ? m_strBlinkText : CString("     LIVE"));
    m_counter.DrawAsText(pDC, &text);
    return;
  }
  if (!m_bTextValid) {
    // Unsigned, as the display always counted: a position past the duration in remaining mode
    // shows the wrapped difference.
    const DWORD secs = m_bElapsed ? static_cast<DWORD>(m_lShownSeconds)
                                  : static_cast<DWORD>(m_lDuration) - static_cast<DWORD>(m_lShownSeconds);
    m_counter.SetTime(static_cast<int>(secs % 60), static_cast<int>((secs % 3600) / 60), static_cast<int>(secs / 3600), 0,
                      "%H:%M:%S");
    m_bTextValid = true;
  }
  if (m_bBlinking) {
    m_counter.SetText(m_strBlinkText);
    m_counter.DrawAsText(pDC, &text);
  } else {
    m_counter.DrawDigits(pDC, &text);
  }
}

void CMediaControlBar::DrawVolumeLocked(CDC* pDC, int x) const {
  const bool enabled = m_nVolumeState == ItemEnabled;
  const POINT speaker[] = {{x + 2, 4}, {x + 5, 4}, {x + 8, 1}, {x + 8, 14}, {x + 5, 11}, {x + 2, 11}};
  FillPolygon(pDC, speaker, 6, enabled ? kSpeakerGlyph : kGlyphDisabled);
  if (!m_bMuted) return;
  // Disabled, the cross keeps the surface's own outline pen.
  CPen red(PS_SOLID, 1, kMuteCross);
  CPen* pOldPen = enabled ? pDC->SelectObject(&red) : nullptr;
  Line(pDC, x + 1, 1, x + 14, 14);
  Line(pDC, x + 1, 14, x + 14, 1);
  if (pOldPen) pDC->SelectObject(pOldPen);
}
