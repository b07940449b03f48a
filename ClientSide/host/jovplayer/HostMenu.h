#pragma once
// The control's context menu as a script sees it: what a right click at the control's centre
// would show now, and choosing one of its items as a user would (the menu is shown, the item's
// submenus are opened and the item is clicked). The menu is read from the handle the control's
// update pass runs on, so it holds the enabled and check states of that moment. UI thread only.
#include <nlohmann/json.hpp>

#include "platform/core/Types.h"

namespace jovplayer {

// A list of {"id", "text", "enabled", "checked"}, submenus as {"text", "enabled", "items"},
// separators as {"separator": true}; null when no menu shows.
nlohmann::json ListContextMenu(HWND control);

// True when the item `id` was enabled and chosen; false when it is disabled or missing, or no
// menu shows (the menu is dismissed then).
bool ChooseContextMenuItem(HWND control, UINT id);

// Whether one of the two above is under way on this thread. Its menu is no loop a script waits
// on: the item is chosen within a few ticks, so other requests wait for it to finish.
bool IsMenuProbeRunning();

}  // namespace jovplayer
