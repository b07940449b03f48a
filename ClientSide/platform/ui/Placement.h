#pragma once
// Moving, sizing, reordering, showing and hiding, done on the window's own thread (the public
// calls bring the work there): the tree and the invalid areas change under the lock, then the
// presenter, the frame, WM_MOVE and WM_SIZE and activation follow without it.
#include "platform/ui/Messages.h"

namespace plat {

// Who changed a top-level window's place: the program (the presenter is told), or the desktop
// (the presenter shows it there already).
enum class PlacedBy { Program, Desktop };

BOOL PositionWindow(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags,
                    PlacedBy by = PlacedBy::Program);
BOOL ShowWindowHere(HWND window, int command);

}  // namespace plat
