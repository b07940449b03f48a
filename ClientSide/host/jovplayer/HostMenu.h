#pragma once
// The control's context menu as a script sees it. With no menu up, what a right click at the
// control's centre would show now, and choosing one of its items as a user would (the menu is
// shown, the item's submenus are opened and the item is clicked). With a menu already up (a
// right click's, whose request is answered once that menu closes), that menu as it is shown, and
// choosing in it; no second menu opens. Either way the listing holds the enabled and check states
// the update pass gave the menu. UI thread only.
#include <nlohmann/json.hpp>

#include "platform/core/Types.h"

namespace jovplayer {

// A list of {"id", "text", "enabled", "checked"}, submenus as {"text", "enabled", "items"},
// separators as {"separator": true}; null when no menu shows (the click was handled without one,
// or the control's window takes no clicks while a modal dialog is up).
nlohmann::json ListContextMenu(HWND control);

// True when the item `id` was enabled and chosen. False when it is disabled or missing, or no
// menu shows; the menu the right click opened is dismissed then, a menu that was up already
// stays as it is. The command chosen in a menu that was up runs once that menu's loop has ended:
// after this answer, before the answer of the right click that opened the menu.
bool ChooseContextMenuItem(HWND control, UINT id);

// Whether a right click of the two above is still acting on its menu. Other requests wait for
// it: the menu is no loop a script waits on, and it ends within a bounded number of ticks. Once
// it has ended, requests are served again, also inside a dialog the click or the command opened.
bool IsMenuProbeRunning();

}  // namespace jovplayer
