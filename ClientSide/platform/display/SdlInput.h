#pragma once
// Turns SDL's input events into the window system's screen input: mouse motion, buttons and the
// wheel at screen points, keys as the platform's virtual-key codes, typed text as characters.
// Pure functions: the SDL presenter calls them on its thread, tests call them anywhere.
#include <SDL2/SDL.h>

#include <vector>

#include "platform/display/ScreenInput.h"

namespace plat {

// The VK_ code of an SDL key, or 0 for a key the layer has no use for.
UINT VirtualKeyFromSdl(SDL_Keycode key);

// The screen input of one SDL event that happened in a window whose top-left corner is at
// `windowOrigin` on the screen. Empty for events that are not input or carry nothing we use;
// typed text gives one Character per code point.
std::vector<ScreenInput> TranslateSdlEvent(const SDL_Event& event, CPoint windowOrigin);

}  // namespace plat
