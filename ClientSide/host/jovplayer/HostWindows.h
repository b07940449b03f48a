#pragma once
// What a user sees on the screen, for a script: the visible top-level windows with their
// controls, and pressing a button of one of them by its text. UI thread only.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Types.h"

namespace jovplayer {

// [{"title", "rect": [l, t, r, b], "controls": [{"id", "class", "text", "enabled", "checked",
// "visible"}]}], from the top of the z-order down.
nlohmann::json ListWindows();

// Clicks the button whose text is `text` (with or without its "&") in the visible window titled
// `title`. FALSE, with `error` saying why, when there is no such window or button or the button
// is disabled.
BOOL PressButton(const std::string& title, const std::string& text, std::string& error);

}  // namespace jovplayer
