#pragma once
// Filled polygons with the platform's pixels: a pixel is filled when its centre lies inside
// under the alternate (even-odd) rule; a centre exactly on an edge counts when the edge is a
// left or top one, so shapes that share an edge never share a pixel. The outline is then drawn
// with the pen's lines, edge by edge around the closed figure. Called with the surface locked.
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiObject.h"

namespace plat {

void FillPolygon(Canvas& canvas, const std::vector<CPoint>& points, uint32_t pixel);
void OutlinePolygon(Canvas& canvas, const std::vector<CPoint>& points, const PenObject& pen);

}  // namespace plat
