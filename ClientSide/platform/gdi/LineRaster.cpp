#include "platform/gdi/LineRaster.h"

#include <algorithm>
#include <cstdint>

namespace plat {
namespace {

using Wide = __int128;

int Sign(long long value) { return (value > 0) - (value < 0); }

// Whether the centre of pixel p belongs to a wide line: inside the round-ended band, or on its
// edge where the edge faces up or left (the fill rule of the platform's filled shapes, which
// keeps a band of even width exactly that many pixels across).
bool InWideLine(CPoint a, CPoint b, long long width, long long px, long long py) {
  long long dx = b.x - a.x, dy = b.y - a.y;
  long long ox = px - a.x, oy = py - a.y;
  Wide length = Wide(dx) * dx + Wide(dy) * dy;
  Wide along = Wide(ox) * dx + Wide(oy) * dy;
  Wide limit = Wide(width) * width;
  Wide distance4;  // four times the squared distance, compared with width squared
  Wide nx, ny;     // direction from the nearest point of the segment to the pixel
  if (length == 0 || along <= 0) {
    distance4 = 4 * (Wide(ox) * ox + Wide(oy) * oy);
    nx = ox;
    ny = oy;
  } else if (along >= length) {
    long long ex = px - b.x, ey = py - b.y;
    distance4 = 4 * (Wide(ex) * ex + Wide(ey) * ey);
    nx = ex;
    ny = ey;
  } else {
    Wide cross = Wide(dx) * oy - Wide(dy) * ox;
    // Compared as 4 * cross^2 / length against width^2, scaled by length to stay exact.
    distance4 = 4 * cross * cross;
    limit *= length;
    nx = Wide(ox) * length - along * dx;
    ny = Wide(oy) * length - along * dy;
  }
  if (distance4 != limit) return distance4 < limit;
  return ny < 0 || (ny == 0 && nx < 0);
}

}  // namespace

int ClampCoordinate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, -kCoordinateLimit, kCoordinateLimit));
}

void DrawThinLine(Canvas& canvas, CPoint from, CPoint to, uint32_t pixel) {
  const CRect& box = canvas.Bounds();
  long long dx = static_cast<long long>(to.x) - from.x;
  long long dy = static_cast<long long>(to.y) - from.y;
  if ((dx == 0 && dy == 0) || box.IsRectEmpty()) return;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int majorStep = Sign(xMajor ? dx : dy);
  const int minorStep = Sign(xMajor ? dy : dx);
  const long long majorStart = xMajor ? from.x : from.y;
  const long long minorStart = xMajor ? from.y : from.x;

  // Only the steps whose major coordinate lies in the visible box are walked.
  const long long low = xMajor ? box.left : box.top;
  const long long high = (xMajor ? box.right : box.bottom) - 1;
  long long first = majorStep > 0 ? low - majorStart : majorStart - high;
  long long last = majorStep > 0 ? high - majorStart : majorStart - low;
  first = std::max(first, 0LL);
  last = std::min(last, major - 1);  // the end point itself is left out

  for (long long i = first; i <= last; ++i) {
    // The minor offset i * minor / major rounded to the nearest pixel; exactly halfway, the
    // pixel with the smaller coordinate is taken, whichever way the line runs.
    long long twice = 2 * i * minor + major;
    long long offset = twice / (2 * major);
    if (twice % (2 * major) == 0 && minorStep > 0) --offset;
    long long majorAt = majorStart + majorStep * i;
    long long minorAt = minorStart + minorStep * offset;
    if (xMajor)
      canvas.Plot(static_cast<int>(majorAt), static_cast<int>(minorAt), pixel);
    else
      canvas.Plot(static_cast<int>(minorAt), static_cast<int>(majorAt), pixel);
  }
}

void DrawWideLine(Canvas& canvas, CPoint from, CPoint to, int width, uint32_t pixel) {
  const long long reach = width / 2 + 1;
  CRect area(static_cast<int>(std::min(from.x, to.x) - reach),
             static_cast<int>(std::min(from.y, to.y) - reach),
             static_cast<int>(std::max(from.x, to.x) + reach + 1),
             static_cast<int>(std::max(from.y, to.y) + reach + 1));
  CRect scan;
  if (!scan.IntersectRect(area, canvas.Bounds())) return;
  for (int y = scan.top; y < scan.bottom; ++y) {
    // The band is convex, so each row holds one run of covered pixels.
    int runStart = 0;
    bool inRun = false;
    for (int x = scan.left; x <= scan.right; ++x) {
      bool covered = x < scan.right && InWideLine(from, to, width, x, y);
      if (covered && !inRun) runStart = x;
      if (!covered && inRun) canvas.FillSpan(y, runStart, x, pixel);
      inRun = covered;
    }
  }
}

void DrawPenLine(Canvas& canvas, CPoint from, CPoint to, const PenObject& pen) {
  if (!pen.Draws()) return;
  uint32_t pixel = canvas.Pixel(pen.colour);
  if (pen.width <= 1)
    DrawThinLine(canvas, from, to, pixel);
  else
    DrawWideLine(canvas, from, to, pen.width, pixel);
}

}  // namespace plat
