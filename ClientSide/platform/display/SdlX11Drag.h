#pragma once
// The pointer while a button drags, read off X11's own motion events. SDL reports motion relative
// to the window and drops a motion that leaves that unchanged, which is every motion of a window
// dragged along under the pointer by its caption; X's event carries the point on the screen.
// Apart from the presenter because Xlib's macros clash with the layer's names. SDL's thread.
#include <SDL2/SDL.h>

#include "platform/core/Geometry.h"

namespace plat {

// On SDL's X11 driver, makes SDL hand X's events on too (SDL_SYSWMEVENT) and answers true.
bool WatchX11Drags();

// The screen point of an X pointer motion with a button held, handed on as SDL_SYSWMEVENT.
bool X11DragPoint(const SDL_Event& event, CPoint& screen);

}  // namespace plat
