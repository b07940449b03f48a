#pragma once
// Lines with the platform's pixels. A thin pen steps along the longer axis one pixel at a time,
// taking the pixel nearest the ideal line, and leaves the last point out, so joined lines touch
// without overlapping. A wide pen covers the pixels whose centres lie within half its width of
// the segment, round at both ends. Called with the canvas's surface locked.
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiObject.h"

namespace plat {

// Coordinates beyond this are clamped: the platform's device space is 28 bits wide, and the
// arithmetic below relies on it.
constexpr int kCoordinateLimit = 1 << 27;
int ClampCoordinate(long long value);

void DrawThinLine(Canvas& canvas, CPoint from, CPoint to, uint32_t pixel);
void DrawWideLine(Canvas& canvas, CPoint from, CPoint to, int width, uint32_t pixel);
// Thin or wide by the pen; a null pen draws nothing.
void DrawPenLine(Canvas& canvas, CPoint from, CPoint to, const PenObject& pen);

}  // namespace plat
