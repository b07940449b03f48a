#pragma once
// Turning presenter input into window messages, on the thread that retrieves it: the mouse goes
// to the capture window or to the window under the point (hit-tested through the children with
// WM_NCHITTEST), gets WM_MOUSEACTIVATE and WM_SETCURSOR first and becomes a double click where
// the class asks for them; keys go to the focus window; the desktop's activation moves the
// layer's. Call without the window system's lock.
#include <vector>

#include "platform/ui/ThreadQueue.h"

namespace plat {

// The messages (one, or one WM_CHAR per byte of a typed character's UTF-8), or none when the
// input reaches no window here: nothing under the point, a disabled window, a click that
// activation swallowed, a change of activation, or a window of another thread (the input went on
// to its queue). The mouse on a window's frame or caption gives the non-client messages
// (WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN ...). What the desktop did to a window is carried out here
// and gives none.
std::vector<MSG> CookInput(const InputEvent& event);

}  // namespace plat
