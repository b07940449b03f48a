#pragma once
// Full screen for a top-level window: it covers the screen above the others, at the screen's
// size so its surface fills it, and later goes back to the rectangle it had. Any thread may call;
// the change is carried out on the window's own thread, which the caller waits for.
#include "platform/core/Types.h"

namespace plat {

enum class ScreenMode { Windowed, FullScreen };

// FALSE, and nothing changes, for a stale window, a child window or one that is not shown.
// Asking for the mode the window is in already answers TRUE.
BOOL SetWindowScreenMode(HWND window, ScreenMode mode);
ScreenMode WindowScreenMode(HWND window);

}  // namespace plat
