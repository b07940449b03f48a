/*
 * Converts colours to surface pixels and writes them through a clip. The canvas constructor cuts
 * each clip rectangle to the surface and moves it to DC coordinates; Plot, FillSpan and FillRect
 * intersect their shapes with that list and hand the remaining runs to WriteRun, which adds the
 * origin back. LockedCanvas keeps the surface alive and locked around such a canvas.
 */
#include "platform/gdi/Canvas.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plat {

// Pixels are written as whole words; B, G, R, 0 in memory is the word 0x00RRGGBB only here.
static_assert(std::endian::native == std::endian::little, "surface pixels assume little-endian");

uint32_t PixelOf(COLORREF colour, bool monochrome) {
  uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  if (monochrome) {
    // The weights add up to 1000, which keeps the test in integers: pure green gives 587 * 255 =
    // 149685 and turns white, pure red gives 76245 and turns black.
    bool white = (299 * r + 587 * g + 114 * b) >= 128 * 1000;
    return white ? 0x00FFFFFFu : 0u;
  }
  return b | (g << 8) | (r << 16);
}

COLORREF ColourOf(uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
             static_cast<BYTE>(pixel));
}

Canvas::Canvas(Surface& surface, CPoint origin, const std::vector<CRect>& clip, bool monochrome)
    : m_surface(&surface), m_origin(origin), m_monochrome(monochrome) {
  const CRect whole(0, 0, surface.Width(), surface.Height());
  for (const CRect& rect : clip) {
    CRect visible;
    if (!visible.IntersectRect(rect, whole)) continue;
    // The cut must come before this shift, since the surface's bounds are in surface pixels. With
    // origin (10, 20), surface pixel (10, 20) becomes (0, 0).
    visible.OffsetRect(-origin.x, -origin.y);
    m_clip.push_back(visible);
    m_bounds.UnionRect(m_bounds, visible);
  }
}

void Canvas::Plot(int x, int y, uint32_t pixel) {
  for (const CRect& rect : m_clip) {
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
      WriteRun(y, x, x + 1, pixel);
      return;
    }
  }
}

void Canvas::FillSpan(int y, int left, int right, uint32_t pixel) {
  // Visible rectangles may overlap; writing a pixel twice with one value changes nothing.
  for (const CRect& rect : m_clip) {
    if (y < rect.top || y >= rect.bottom) continue;
    int from = std::max(left, static_cast<int>(rect.left));
    int to = std::min(right, static_cast<int>(rect.right));
    if (from < to) WriteRun(y, from, to, pixel);
  }
}

void Canvas::FillRect(const CRect& rect, uint32_t pixel) {
  for (const CRect& visible : m_clip) {
    CRect part;
    if (!part.IntersectRect(rect, visible)) continue;
    for (int y = part.top; y < part.bottom; ++y) WriteRun(y, part.left, part.right, pixel);
  }
}

// Does no clipping: the run must lie inside a clip rectangle, which also keeps the sums with the
// origin from being negative when cast to size_t.
void Canvas::WriteRun(int y, int left, int right, uint32_t pixel) {
  uint8_t* row = m_surface->Data() + static_cast<size_t>(y + m_origin.y) * m_surface->Stride();
  uint8_t* p = row + static_cast<size_t>(left + m_origin.x) * 4;
  for (int x = left; x < right; ++x, p += 4) std::memcpy(p, &pixel, 4);
}

// Members are initialised in declaration order, so the surface is held before its mutex is locked
// and locked before the canvas is built. Destruction runs in reverse, releasing the lock while the
// surface still exists. The surface must not be null.
LockedCanvas::LockedCanvas(std::shared_ptr<Surface> surface, CPoint origin,
                           const std::vector<CRect>& clip, bool monochrome)
    : m_surface(std::move(surface)),
      m_lock(m_surface->Mutex()),
      m_canvas(*m_surface, origin, clip, monochrome) {}

}  // namespace plat
