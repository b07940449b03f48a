#pragma once
// Typed text as the window system takes it: one Character input per code point. Both presenters
// hand text over this way, the SDL one from SDL's text events, the headless one from Type().
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/ScreenInput.h"

namespace plat {

// The Character inputs of UTF-8 `text`; none when it is not well-formed UTF-8 (overlong forms,
// surrogates and values past U+10FFFF are refused).
std::optional<std::vector<ScreenInput>> CharacterInputs(std::string_view text);

}  // namespace plat
