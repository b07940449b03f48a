#pragma once
// An SDL window shown inside another program's X11 window (the "embed into this window id"
// convention of GTK sockets, Qt, Tk and xterm -into): our window becomes a child of the foreign
// one by XReparentWindow, and the foreign window and its ancestors are watched for size, place
// and destruction through SDL's hand-on of X events (SDL_SYSWMEVENT). Apart from the presenter
// because Xlib's macros clash with the layer's names. SDL's thread.
#include <SDL2/SDL.h>

#include <string>

#include "platform/core/Geometry.h"

namespace plat {

// Whether `foreign` names a window on the display SDL shows on (X11 only), and its size.
bool ForeignWindowSize(unsigned long foreign, CSize& size, std::string& why);

// Makes `window` a child of `foreign` at its top-left corner; call before the window maps. From
// then on X's errors about windows that are gone are not fatal to the process.
bool EmbedSdlWindow(SDL_Window* window, unsigned long foreign, std::string& why);

// What an X event SDL handed on says about the foreign window.
enum class ForeignChange { Unrelated, Moved, Sized, Gone };
ForeignChange ReadForeignEvent(const SDL_Event& event, unsigned long foreign, CSize& size);

// Where the window is on the screen now, asked of the X server, after putting it back at its
// parent's corner: SDL places its windows in root coordinates, which inside another window are
// wrong (a size change of a window SDL believes fixed moves it to where SDL last saw it).
CPoint CornerOriginOf(SDL_Window* window);

// From now on X's errors about windows that are gone are not fatal: the foreign window took ours
// with it, and SDL still tears its window down.
void ForgiveGoneWindows();

// SDL wakes the thread that waits for X events by sending an event to its newest window, from
// the thread that posted; when the waiting thread has just destroyed that window (a popup that
// went), the server answers BadWindow, which Xlib's default handler makes fatal. Such a wake-up
// is needless, and from now on its error is ignored.
void ForgiveWakeUpsOfGoneWindows();

}  // namespace plat
