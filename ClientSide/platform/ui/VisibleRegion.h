#pragma once
// Which pixels of its top-level window's surface a window may draw on: its client area (or its
// whole rectangle), cut by its ancestors' client areas, without the siblings above it when it
// has WS_CLIPSIBLINGS (at every level up), and without its visible children when it has
// WS_CLIPCHILDREN. Needs the window system's lock held.
#include "platform/ui/RectList.h"
#include "platform/ui/Window.h"

namespace plat {

enum class DrawingArea { Client, WholeWindow };

// In surface pixels; empty when the window or an ancestor is hidden.
RectList VisibleRegion(const Window& window, DrawingArea area);

}  // namespace plat
