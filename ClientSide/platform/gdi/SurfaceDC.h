#pragma once
// The seam between the window system and GDI: the window system hands GDI a surface, where the
// DC's device origin lies on it and which parts of it the DC may touch; GDI gives back an HDC.
// GetDC, BeginPaint and their kind build one of these; ReleaseDC and EndPaint delete it.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/gdi/Surface.h"

namespace plat {

struct SurfaceTarget {
  std::shared_ptr<Surface> surface;
  CPoint origin;            // device (0, 0) of the DC, in surface pixels
  std::vector<CRect> clip;  // the visible parts, in surface pixels; empty: nothing is visible
  // Held for the DC's whole life, so no other thread draws on the surface meanwhile.
  std::unique_lock<std::recursive_mutex> hold;
  HWND window = nullptr;    // the window the DC belongs to, or null for a memory DC
};

// A DC drawing on the target; the DC owns the target (and so its hold) until it is deleted.
HDC CreateSurfaceDC(SurfaceTarget target);
// Deletes a DC made by CreateSurfaceDC; FALSE for any other handle.
BOOL DeleteSurfaceDC(HDC dc);

}  // namespace plat
