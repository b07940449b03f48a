#include "platform/ui/VisibleRegion.h"

#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

CRect SurfaceRectOf(const Window& window) {
  return CRect(WindowSurfaceOrigin(window), window.rect.Size());
}

CRect SurfaceClientRectOf(const Window& window) {
  return CRect(ClientSurfaceOrigin(window), ClientRectOf(window).Size());
}

// Takes away the visible siblings above `window` when it clips them. Top-level windows each draw
// on a surface of their own, so the windows above one on the screen take nothing of its pixels.
void CutSiblingsAbove(const Window& window, RectList& region) {
  if (!(window.style & WS_CLIPSIBLINGS) || !window.parent || window.parent->isDesktop) return;
  for (const Window* sibling : window.parent->children) {
    if (sibling == &window) break;
    if (sibling->style & WS_VISIBLE) region.Subtract(SurfaceRectOf(*sibling));
  }
}

}  // namespace

RectList VisibleRegion(const Window& window, DrawingArea area) {
  if (window.isDesktop || !IsShowingOnScreen(window)) return RectList();
  RectList region(area == DrawingArea::Client ? SurfaceClientRectOf(window) : SurfaceRectOf(window));
  CutSiblingsAbove(window, region);
  // Each step up clips to the parent's client area, then applies the parent's own sibling rule.
  for (const Window* level = &window; level->parent && !level->parent->isDesktop; level = level->parent) {
    region.Intersect(SurfaceClientRectOf(*level->parent));
    CutSiblingsAbove(*level->parent, region);
  }
  if (window.style & WS_CLIPCHILDREN) {
    for (const Window* child : window.children)
      if (child->style & WS_VISIBLE) region.Subtract(SurfaceRectOf(*child));
  }
  // Keeps the result inside the surface's bounds.
  region.Intersect(CRect(CPoint(0, 0), TopLevelOf(window).rect.Size()));
  return region;
}

}  // namespace plat
