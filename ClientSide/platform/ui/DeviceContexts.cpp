// Window DCs: GetDC, GetWindowDC and BeginPaint hand GDI a piece of the top-level window's
// surface; ReleaseDC and EndPaint take it back and present what may have been drawn.
#include <functional>
#include <unordered_map>

#include "platform/core/Threads.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/VisibleRegion.h"
#include "platform/ui/WindowProcedure.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

struct WindowDC {
  HWND window = nullptr;
  HWND topLevel = nullptr;
  CRect dirty;  // surface pixels the DC could reach
};

// The DCs that are out, guarded by the window system's lock.
std::unordered_map<HDC, WindowDC>& OutstandingDCs() {
  static std::unordered_map<HDC, WindowDC> dcs;
  return dcs;
}

// Sets the target's origin and clip for the window; FALSE refuses the DC.
using Measure = std::function<bool(Window&, SurfaceTarget&)>;

// Builds a DC on the window's top-level surface. The surface is locked before anything is
// measured: a resize holds the surface's mutex as it changes the geometry, so what is measured
// here matches the pixels the DC gets.
HDC MakeWindowDC(HWND window, const Measure& measure) {
  WindowSystem& system = WindowSystem::Instance();
  std::shared_ptr<Surface> surface;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop) return nullptr;
    surface = TopLevelOf(*record).surface;
  }
  if (!surface) return nullptr;
  std::unique_lock<std::recursive_mutex> hold(surface->Mutex());
  SurfaceTarget target;
  WindowDC entry;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record) return nullptr;
    Window& top = TopLevelOf(*record);
    if (top.surface != surface) return nullptr;
    target.surface = surface;
    target.window = window;
    if (!measure(*record, target)) return nullptr;
    entry = WindowDC{window, top.handle, CRect()};
    for (const CRect& piece : target.clip) entry.dirty.UnionRect(entry.dirty, piece);
  }
  target.hold = std::move(hold);
  HDC dc = CreateSurfaceDC(std::move(target));
  if (!dc) return nullptr;
  auto lock = system.Lock();
  OutstandingDCs()[dc] = entry;
  return dc;
}

// The screen itself cannot be drawn on here: its DC has the screen's format (32-bit colour), so
// DCs and bitmaps made compatible with it are true colour, and what is drawn on it reaches nothing.
HDC MakeScreenDC() {
  SurfaceTarget target;
  target.surface = Surface::Create(1, 1);
  target.hold = std::unique_lock<std::recursive_mutex>(target.surface->Mutex());
  HDC dc = CreateSurfaceDC(std::move(target));
  if (!dc) return nullptr;
  auto lock = WindowSystem::Instance().Lock();
  OutstandingDCs()[dc] = WindowDC{};
  return dc;
}

// Deletes a DC the window got, and presents what it could have drawn.
BOOL ReleaseWindowDC(HWND window, HDC dc) {
  WindowDC entry;
  {
    auto lock = WindowSystem::Instance().Lock();
    auto it = OutstandingDCs().find(dc);
    if (it == OutstandingDCs().end() || it->second.window != window) return FALSE;
    entry = it->second;
    OutstandingDCs().erase(it);
  }
  DeleteSurfaceDC(dc);
  if (entry.topLevel) PresentArea(entry.topLevel, entry.dirty);
  return TRUE;
}

bool MeasureClient(Window& window, SurfaceTarget& target) {
  target.origin = ClientSurfaceOrigin(window);
  target.clip = VisibleRegion(window, DrawingArea::Client).Rects();
  return true;
}

bool MeasureWholeWindow(Window& window, SurfaceTarget& target) {
  target.origin = WindowSurfaceOrigin(window);
  target.clip = VisibleRegion(window, DrawingArea::WholeWindow).Rects();
  return true;
}

}  // namespace
}  // namespace plat

HDC GetDC(HWND window) {
  return window ? plat::MakeWindowDC(window, &plat::MeasureClient) : plat::MakeScreenDC();
}

HDC GetWindowDC(HWND window) { return plat::MakeWindowDC(window, &plat::MeasureWholeWindow); }

int ReleaseDC(HWND window, HDC dc) { return plat::ReleaseWindowDC(window, dc) ? 1 : 0; }

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (!paint) return nullptr;
  bool erase = false;
  bool frame = false;
  CRect paintRect;
  HDC dc = plat::MakeWindowDC(window, [&](plat::Window& record, plat::SurfaceTarget& target) {
    if (record.threadId != GetCurrentThreadId()) return false;
    // Painting takes the whole invalid area at once: what is invalidated while the painter
    // draws is new and brings another WM_PAINT.
    plat::RectList area = record.invalid;
    area.Intersect(plat::ClientRectOf(record));
    erase = record.erase;
    frame = record.frameInvalid;
    record.invalid.Clear();
    record.erase = false;
    record.frameInvalid = false;
    paintRect = area.Bounds();
    target.origin = plat::ClientSurfaceOrigin(record);
    area.Offset(target.origin.x, target.origin.y);
    plat::RectList clip = plat::VisibleRegion(record, plat::DrawingArea::Client);
    clip.Intersect(area);
    target.clip = clip.Rects();
    return true;
  });
  if (!dc) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = paintRect;
  // The frame first, then the background, as the platform sends WM_NCPAINT before WM_ERASEBKGND.
  if (frame) plat::DrawNonClient(window);
  if (erase) {
    paint->fErase = plat::CallProcedure(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  }
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  return plat::ReleaseWindowDC(window, paint->hdc);
}
