#pragma once
// Moving activation between top-level windows. Call without the window system's lock; the
// messages go to each window on its own thread.
#include "platform/ui/Messages.h"

namespace plat {

// Makes `topLevel` the active window (null: none). The window losing it gets WM_NCACTIVATE(FALSE)
// and WM_ACTIVATE(WA_INACTIVE), the one getting it WM_NCACTIVATE(TRUE) and WM_ACTIVATE(`how`:
// WA_ACTIVE or WA_CLICKACTIVE); then the focus moves into it unless it is there already. Gives
// the window that was active.
HWND ActivateWindow(HWND topLevel, WORD how);

// When the active window goes away (hidden or destroyed), activation passes to its owner if
// that is visible and enabled, else to the topmost other such top-level window, else to none.
void ActivateOtherWindow(HWND leaving);

// The desktop activated `topLevel` (null: a window of another program): the layer's activation
// follows unless that window cannot be active (hidden, disabled, WS_EX_NOACTIVATE like a menu).
// On the thread that owns `topLevel`.
void FollowDesktopActivation(HWND topLevel);

}  // namespace plat
