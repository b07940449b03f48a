#pragma once
// What a press on a window's non-client area starts, as the platform's default processing does:
// a drag of the caption moves the window (SC_MOVE), a drag of a sizing edge or corner sizes it
// (SC_SIZE), and a click on the close box closes it (SC_CLOSE). Each follows the mouse in a
// nested loop with the capture on the window, on the window's own thread, while every other
// message flows as usual; Escape puts a moved or sized window back. Top-level windows only.
#include "platform/core/Geometry.h"
#include "platform/ui/Messages.h"

namespace plat {

// WM_NCLBUTTONDOWN's default: `hit` is the hit-test code, `screen` the point pressed.
void NonClientPress(HWND window, LRESULT hit, CPoint screen);

// WM_SYSCOMMAND SC_MOVE or SC_SIZE (the edge in the low four bits, as WMSZ_ codes), from the
// press at `screen`. Sends WM_ENTERSIZEMOVE, then WM_MOVING or WM_SIZING with the proposed
// rectangle (which the window may change) and moves or sizes the window for every move of the
// mouse (WM_MOVE and WM_SIZE follow from that), and WM_EXITSIZEMOVE when the button comes up.
void RunSizeMoveLoop(HWND window, WPARAM command, CPoint screen);

}  // namespace plat
