#pragma once
// What one drawing call may touch: a surface, where the DC's (0, 0) lies on it and the visible
// rectangles, all in DC coordinates. The rasterisers write pixels only through a canvas, so
// clipping happens in one place. A canvas lives for one call, while its surface is locked.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/gdi/Surface.h"

namespace plat {

// A surface pixel (bytes B, G, R, 0 read as a little-endian word) for a colour. A monochrome
// bitmap holds black and white only: colours of luminance 128 and more become white.
uint32_t PixelOf(COLORREF colour, bool monochrome);
COLORREF ColourOf(uint32_t pixel);

class Canvas {
 public:
  // `clip` is in surface pixels; it is cut to the surface here.
  Canvas(Surface& surface, CPoint origin, const std::vector<CRect>& clip, bool monochrome);

  Surface& GetSurface() const { return *m_surface; }
  CPoint Origin() const { return m_origin; }
  bool Monochrome() const { return m_monochrome; }
  // The visible rectangles in DC coordinates; none when nothing is visible.
  const std::vector<CRect>& Clip() const { return m_clip; }
  // The smallest rectangle (DC coordinates) holding every visible pixel; empty when none is.
  const CRect& Bounds() const { return m_bounds; }

  uint32_t Pixel(COLORREF colour) const { return PixelOf(colour, m_monochrome); }
  // Coordinates are DC coordinates; spans and rectangles exclude their right and bottom edges.
  void Plot(int x, int y, uint32_t pixel);
  void FillSpan(int y, int left, int right, uint32_t pixel);
  void FillRect(const CRect& rect, uint32_t pixel);

 private:
  void WriteRun(int y, int left, int right, uint32_t pixel);

  Surface* m_surface;
  CPoint m_origin;
  std::vector<CRect> m_clip;
  CRect m_bounds;
  bool m_monochrome;
};

// A canvas together with the lock on its surface, for calls that draw on one DC.
class LockedCanvas {
 public:
  LockedCanvas(std::shared_ptr<Surface> surface, CPoint origin, const std::vector<CRect>& clip,
               bool monochrome);
  Canvas& Get() { return m_canvas; }

 private:
  std::shared_ptr<Surface> m_surface;
  std::unique_lock<std::recursive_mutex> m_lock;
  Canvas m_canvas;
};

}  // namespace plat
