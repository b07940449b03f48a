// Creating and deleting DCs, selecting into them and their attributes.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DisplayMetrics.h"
#include "platform/gdi/GdiTable.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/gdi/WinGdi.h"

using plat::DeviceContext;

namespace {

enum class DcKind { Memory, Surface };

// Both public delete calls end here, so each refuses the other's kind: DeleteDC on a surface DC's
// handle answers FALSE and leaves that DC registered and usable.
BOOL DeleteContext(HDC dc, DcKind kind) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context || context->IsMemory() != (kind == DcKind::Memory)) return FALSE;
  // Whoever takes it out of the table first deletes it; a second call on the same handle fails.
  if (!plat::GdiTable::Instance().RemoveDeviceContext(dc)) return FALSE;
  // Retire comes after the removal, so only the call that won the removal gives back the
  // selections. The local pointer keeps the object alive until this function returns.
  context->Retire();
  return TRUE;
}

}  // namespace

namespace plat {

HDC CreateSurfaceDC(SurfaceTarget target) {
  return DeviceContext::CreateOnSurface(std::move(target));
}

BOOL DeleteSurfaceDC(HDC dc) { return DeleteContext(dc, DcKind::Surface); }

}  // namespace plat

HDC CreateCompatibleDC(HDC dc) {
  // Null is accepted, but a handle that names no DC is refused. The given DC is only looked up:
  // nothing is read from it, so the new memory DC starts on the stock bitmap whatever `dc` draws
  // on.
  if (dc && !DeviceContext::Find(dc)) return nullptr;
  return DeviceContext::CreateMemory();
}

BOOL DeleteDC(HDC dc) { return DeleteContext(dc, DcKind::Memory); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  void* previous = nullptr;
  // Null stands for failure, and the old selection then stays in place. Palettes fail here because
  // Select turns that kind away; they go through SelectPalette.
  return context && context->Select(object, &previous) ? previous : nullptr;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
  // Foreground or background makes no difference on a true-colour screen.
  (void)forceBackground;
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  void* previous = nullptr;
  return context && context->SelectPalette(palette, &previous) ? static_cast<HPALETTE>(previous)
                                                               : nullptr;
}

UINT RealizePalette(HDC dc) {
  // A true-colour screen has no system palette to map entries into.
  return DeviceContext::Find(dc) ? 0 : GDI_ERROR;
}

int GetDeviceCaps(HDC dc, int index) {
  // The handle is checked first, so an invalid DC gets 0, the same answer as an index not listed
  // below. Memory and surface DCs get identical values.
  if (!DeviceContext::Find(dc)) return 0;
  switch (index) {
    case HORZRES:
      return plat::ScreenSize().cx;
    case VERTRES:
      return plat::ScreenSize().cy;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return plat::kPixelsPerInch;
    default:
      return 0;
  }
}

int GetClipBox(HDC dc, LPRECT rect) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context || !rect) return ERROR;
  std::shared_ptr<plat::Surface> surface = context->CurrentSurface();
  // ClipBox builds its Canvas through Describe, which expects the caller to hold this mutex.
  // `surface` is declared before the lock, so the mutex is released before the surface can go
  // away.
  std::lock_guard<std::recursive_mutex> lock(surface->Mutex());
  size_t rectangles = 0;
  *rect = context->ClipBox(&rectangles);
  return rectangles == 0 ? NULLREGION : rectangles == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int SetBkMode(HDC dc, int mode) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  // 0 can mean failure because neither valid mode is 0. An unknown mode is refused before the
  // state is touched, so GetBkMode returns only the default or a mode accepted here.
  if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = context->State().backgroundMode;
  context->State().backgroundMode = mode;
  return previous;
}

int GetBkMode(HDC dc) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  return context ? context->State().backgroundMode : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  // Failure needs CLR_INVALID rather than 0, since 0 is black and a legitimate previous colour.
  if (!context) return CLR_INVALID;
  COLORREF previous = context->State().backgroundColour;
  context->State().backgroundColour = colour;
  return previous;
}

COLORREF GetBkColor(HDC dc) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  return context ? context->State().backgroundColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context) return CLR_INVALID;
  COLORREF previous = context->State().textColour;
  context->State().textColour = colour;
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  return context ? context->State().textColour : CLR_INVALID;
}
