/*
 * Clips the request twice, first to the source and then to the target, and copies what is left row
 * by row at four bytes a pixel. If either intersection is empty, the target stays untouched.
 */
#include "platform/display/SurfaceCopy.h"

#include <cstring>

namespace plat {

void CopyPixels(Surface& target, CPoint to, const Surface& source, const CRect& from) {
  CRect area;
  if (!area.IntersectRect(from, CRect(0, 0, source.Width(), source.Height()))) return;
  // Where the clipped source rectangle lands, clipped again to the target.
  CRect landing(to.x + area.left - from.left, to.y + area.top - from.top, 0, 0);
  landing.right = landing.left + area.Width();
  landing.bottom = landing.top + area.Height();
  CRect visible;
  if (!visible.IntersectRect(landing, CRect(0, 0, target.Width(), target.Height()))) return;
  // What the target cuts off at the left or top is skipped in the source too: with landing.left at
  // -3 and visible.left at 0, reading starts at area.left + 3.
  int sourceX = area.left + (visible.left - landing.left);
  int sourceY = area.top + (visible.top - landing.top);
  size_t rowBytes = static_cast<size_t>(visible.Width()) * 4;
  for (int row = 0; row < visible.Height(); ++row) {
    const uint8_t* in = source.Data() + static_cast<size_t>(sourceY + row) * source.Stride() +
                        static_cast<size_t>(sourceX) * 4;
    uint8_t* out = target.Data() + static_cast<size_t>(visible.top + row) * target.Stride() +
                   static_cast<size_t>(visible.left) * 4;
    std::memmove(out, in, rowBytes);
  }
}

}  // namespace plat
