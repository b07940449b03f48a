#include "platform/gdi/PolygonRaster.h"

#include <algorithm>

#include "platform/gdi/LineRaster.h"

namespace plat {
namespace {

struct Edge {
  long long topX, topY, bottomX, bottomY;  // topY < bottomY
};

long long CeilDiv(long long numerator, long long denominator) {  // denominator > 0
  long long quotient = numerator / denominator;
  return quotient + ((numerator % denominator) > 0 ? 1 : 0);
}

}  // namespace

void FillPolygon(Canvas& canvas, const std::vector<CPoint>& points, uint32_t pixel) {
  const CRect& box = canvas.Bounds();
  if (points.size() < 3 || box.IsRectEmpty()) return;
  std::vector<Edge> edges;
  edges.reserve(points.size());
  long long top = points[0].y, bottom = points[0].y;
  for (size_t i = 0; i < points.size(); ++i) {
    const CPoint& a = points[i];
    const CPoint& b = points[(i + 1) % points.size()];
    top = std::min<long long>(top, a.y);
    bottom = std::max<long long>(bottom, a.y);
    // Horizontal edges cross no row of centres; the edges around them decide their pixels.
    if (a.y == b.y) continue;
    if (a.y < b.y)
      edges.push_back({a.x, a.y, b.x, b.y});
    else
      edges.push_back({b.x, b.y, a.x, a.y});
  }

  std::vector<long long> crossings;
  long long firstRow = std::max<long long>(top, box.top);
  long long endRow = std::min<long long>(bottom, box.bottom);
  for (long long y = firstRow; y < endRow; ++y) {
    crossings.clear();
    for (const Edge& e : edges) {
      // An edge covers the rows from its top end up to, but not including, its bottom end.
      if (y < e.topY || y >= e.bottomY) continue;
      long long height = e.bottomY - e.topY;
      // The first pixel centre at or right of the crossing: a centre on a left edge is inside,
      // one on a right edge is outside, and the even-odd pairing below needs nothing else.
      long long numerator = e.topX * height + (y - e.topY) * (e.bottomX - e.topX);
      crossings.push_back(CeilDiv(numerator, height));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      long long left = std::max<long long>(crossings[k], box.left);
      long long right = std::min<long long>(crossings[k + 1], box.right);
      if (left < right)
        canvas.FillSpan(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right),
                        pixel);
    }
  }
}

void OutlinePolygon(Canvas& canvas, const std::vector<CPoint>& points, const PenObject& pen) {
  if (points.size() < 2) return;
  for (size_t i = 0; i < points.size(); ++i)
    DrawPenLine(canvas, points[i], points[(i + 1) % points.size()], pen);
}

}  // namespace plat
