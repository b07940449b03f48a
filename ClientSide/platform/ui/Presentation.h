#pragma once
// Getting drawn pixels of a top-level window to the presenter, which is only ever called on the
// window's own thread: drawing done on another thread is noted on the window and presented when
// its thread gets to it. Call without the window system's lock.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

namespace plat {

// `dirty` is in the top-level window's surface pixels.
void PresentArea(HWND topLevel, const CRect& dirty);

}  // namespace plat
