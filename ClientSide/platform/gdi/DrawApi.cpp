// The drawing calls on a DC: lines, polygons, fills, text and the plain copy between DCs.
#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/gdi/BackgroundFill.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTable.h"
#include "platform/gdi/LineRaster.h"
#include "platform/gdi/PolygonRaster.h"
#include "platform/gdi/WinGdi.h"

using plat::DeviceContext;

namespace {

// Takes 64-bit values so that a sum such as x + width in BitBlt can be formed without int overflow
// before it is brought into coordinate range.
CPoint Clamped(long long x, long long y) {
  return CPoint(plat::ClampCoordinate(x), plat::ClampCoordinate(y));
}

// Swaps sides that come in the wrong order, so {10, 0, 4, 8} becomes {4, 0, 10, 8} and still
// covers an area.
CRect Ordered(const RECT& rect) {
  return CRect(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
               std::max(rect.left, rect.right), std::max(rect.top, rect.bottom));
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context) return FALSE;
  // Copied out before the next line overwrites it; a caller that does not want the old position
  // passes null.
  if (previous) *previous = context->State().position;
  // Stored unclamped, so a later call hands back exactly what was set; LineTo clamps when it
  // draws.
  context->State().position = CPoint(x, y);
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context) return FALSE;
  plat::LockedCanvas locked = context->Lock();
  CPoint from = context->State().position;
  plat::DrawPenLine(locked.Get(), Clamped(from.x, from.y), Clamped(x, y),
                    *context->Pen().object);
  // The end point becomes the start of the next line whatever the pen, so a chain of calls draws a
  // connected path.
  context->State().position = CPoint(x, y);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  // Two points are enough to pass, although they enclose no area.
  if (!context || !points || count < 2) return FALSE;
  std::vector<CPoint> corners;
  corners.reserve(count);
  for (int i = 0; i < count; ++i) corners.push_back(Clamped(points[i].x, points[i].y));
  plat::LockedCanvas locked = context->Lock();
  plat::Canvas& canvas = locked.Get();
  const plat::BrushObject& brush = *context->Brush().object;
  // The interior goes first and the outline second, so where the two meet the pen's pixels lie on
  // top. A hollow brush leaves just the outline.
  if (!brush.hollow) plat::FillPolygon(canvas, corners, canvas.Pixel(brush.colour));
  plat::OutlinePolygon(canvas, corners, *context->Pen().object);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  std::shared_ptr<plat::BrushObject> fill =
      plat::GdiTable::Instance().ResolveAs<plat::BrushObject>(brush);
  if (!context || !rect || !fill) return 0;
  // Painting nothing with the null brush counts as success, and the surface need not be locked for
  // it.
  if (fill->hollow) return 1;
  plat::LockedCanvas locked = context->Lock();
  // The rectangle is taken as given: one whose right or bottom comes first is empty.
  locked.Get().FillRect(CRect(*rect), locked.Get().Pixel(fill->colour));
  return 1;
}

namespace plat {

BOOL FillWithBackground(HDC dc, const RECT& rect) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context) return FALSE;
  LockedCanvas locked = context->Lock();
  // Unlike FillRect, this puts the sides in order first, so a mirrored rectangle is filled rather
  // than taken as empty.
  locked.Get().FillRect(Ordered(rect), locked.Get().Pixel(context->State().backgroundColour));
  return TRUE;
}

}  // namespace plat

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  // Null text is accepted with length 0; the view below then rests on an empty literal, not on a
  // null pointer.
  if (!context || length < 0 || (length > 0 && !text)) return FALSE;
  const std::shared_ptr<plat::FontObject>& font = context->Font().object;
  if (!font) return FALSE;
  std::string_view chars(text ? text : "", static_cast<size_t>(length));
  const plat::DrawingState& state = context->State();
  plat::LockedCanvas locked = context->Lock();
  plat::Canvas& canvas = locked.Get();
  CPoint at = Clamped(x, y);
  // The cell is filled before the glyphs are drawn, or it would cover them. In the other mode the
  // glyphs go straight onto what is there.
  if (state.backgroundMode == OPAQUE) {
    CSize extent = font->Extent(chars);
    canvas.FillRect(CRect(at, extent), canvas.Pixel(state.backgroundColour));
  }
  font->Draw(canvas, at.x, at.y, chars, state.textColour);
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context || !size || length < 0 || (length > 0 && !text)) return FALSE;
  const std::shared_ptr<plat::FontObject>& font = context->Font().object;
  if (!font) return FALSE;
  *size = font->Extent(std::string_view(text ? text : "", static_cast<size_t>(length)));
  return TRUE;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
  std::shared_ptr<DeviceContext> to = DeviceContext::Find(target);
  std::shared_ptr<DeviceContext> from = DeviceContext::Find(source);
  // A plain copy is the one raster operation taken, and negative sizes are refused rather than
  // mirrored. Zero sizes pass and describe an empty area.
  if (!to || !from || rop != SRCCOPY || width < 0 || height < 0) return FALSE;
  std::shared_ptr<plat::Surface> toSurface = to->CurrentSurface();
  std::shared_ptr<plat::Surface> fromSurface = from->CurrentSurface();
  // Both surfaces are locked together, in whatever order avoids a deadlock.
  std::unique_lock<std::recursive_mutex> toLock(toSurface->Mutex(), std::defer_lock);
  std::unique_lock<std::recursive_mutex> fromLock(fromSurface->Mutex(), std::defer_lock);
  // Two DCs on one surface share one mutex, so a single lock covers both. fromLock then owns
  // nothing and releases nothing.
  if (toSurface == fromSurface)
    toLock.lock();
  else
    std::lock(toLock, fromLock);
  // The mutexes are already held at this point, so the canvases are described directly instead of
  // through Lock().
  plat::Canvas targetCanvas = to->Describe();
  plat::Canvas sourceCanvas = from->Describe();
  CPoint topLeft = Clamped(x, y);
  // Widened before adding: x = 2147483647 with width 10 gives 2147483657, which is then clamped,
  // where int arithmetic would overflow.
  CPoint bottomRight = Clamped(static_cast<long long>(x) + width, static_cast<long long>(y) + height);
  CRect area(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  plat::CopyArea(targetCanvas, area, sourceCanvas, Clamped(sourceX, sourceY),
                 {from->State().backgroundColour, to->State().textColour,
                  to->State().backgroundColour});
  return TRUE;
}
