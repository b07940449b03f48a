// SDL's input events as the window system gets them: keys as virtual-key codes, mouse events at
// screen points (the window's origin plus the point in it), text as characters.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/DisplayTestSupport.h"
#include "platform/display/SdlInput.h"
#include "platform/core/VirtualKeys.h"

namespace {

using plat::InputKind;
using plat::MouseButton;
using plat::ScreenInput;
using plat::TranslateSdlEvent;
using plat::VirtualKeyFromSdl;

// Feeds hand-made SDL values to the two translation functions, so no window has to exist. The
// first table pairs key codes with virtual keys; the second pairs whole events with the exact list
// of ScreenInput each must give, where an empty list means the event is dropped. Small builders
// zero an SDL_Event and set the fields a case needs, and lambdas in the second test do the same
// for the expected side. Lists are compared as vectors, so the number and order of inputs count
// too.
TEST(SdlInputTest, KeysMapToVirtualKeys) {
  struct Case {
    SDL_Keycode sdl;
    // 0 means the key has no virtual key; such a key yields no input at all, as the "unmapped key"
    // case of the next test shows.
    UINT vk;
  };
  // SDL's letter codes are lower case and virtual keys are upper case, so SDLK_a (97) must become
  // 'A' (65). Left and right modifiers fold into one code, and keypad Enter into VK_RETURN, but
  // keypad plus and minus keep codes of their own.
  const Case kCases[] = {
      {SDLK_a, 'A'},
      {SDLK_m, 'M'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_TAB, VK_TAB},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_UP, VK_UP},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_F1, VK_F1},
      {SDLK_F10, VK_F10},
      {SDLK_F12, VK_F12},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_LALT, VK_MENU},
      {SDLK_RALT, VK_MENU},
      {SDLK_APPLICATION, VK_APPS},
      {SDLK_MENU, VK_APPS},
      {SDLK_EQUALS, VK_OEM_PLUS},
      {SDLK_PLUS, VK_OEM_PLUS},
      {SDLK_MINUS, VK_OEM_MINUS},
      {SDLK_KP_PLUS, VK_ADD},
      {SDLK_KP_MINUS, VK_SUBTRACT},
      {SDLK_F13, 0},
      {SDLK_CAPSLOCK, 0},
      {SDLK_UNKNOWN, 0},
      {SDLK_SLASH, 0},
  };

  for (const Case& c : kCases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

// The point is relative to the window, as SDL reports it; the caller supplies the window's origin
// separately.
SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Modifiers travel inside the event, so a case can hold Shift without touching SDL's keyboard
// state.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event WheelEvent(int notches, Uint32 direction, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.direction = direction;
  event.wheel.mouseX = x;
  event.wheel.mouseY = y;
  return event;
}

SDL_Event TextEvent(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copying one byte less than the array holds leaves the last byte zero from the initialisation,
  // so the text stays terminated even when it is cut.
  std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
  return event;
}

TEST(SdlInputTest, EventsBecomeScreenInputAtScreenPoints) {
  // Neither coordinate is zero and the two differ, so a missing or swapped offset shows: motion at
  // (-3, 7) must arrive at (97, 57).
  const CPoint origin(100, 50);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = -3;  // outside the window while a button is held
  motion.motion.y = 7;

  struct Case {
    const char* what;
    SDL_Event event;
    std::vector<ScreenInput> expected;
  };
  auto mouse = [](InputKind kind, int x, int y, MouseButton button, int wheel) {
    ScreenInput input;
    input.kind = kind;
    input.screen = CPoint(x, y);
    input.button = button;
    input.wheelDelta = wheel;
    return input;
  };
  auto key = [](InputKind kind, UINT vk, bool shift, bool control, bool alt) {
    ScreenInput input;
    input.kind = kind;
    input.virtualKey = vk;
    input.shift = shift;
    input.control = control;
    input.alt = alt;
    return input;
  };
  auto character = [](char32_t c) {
    ScreenInput input;
    input.kind = InputKind::Character;
    input.character = c;
    return input;
  };
  // A notch is worth 120, so two give 240, and a flipped wheel turns one into -120. Text gives one
  // input per character, not per byte: the three bytes of the first sample make two characters,
  // while a lone lead byte makes none.
  const Case kCases[] = {
      {"motion", motion, {mouse(InputKind::MouseMove, 97, 57, MouseButton::None, 0)}},
      {"left down",
       ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6),
       {mouse(InputKind::ButtonDown, 105, 56, MouseButton::Left, 0)}},
      {"right up",
       ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0),
       {mouse(InputKind::ButtonUp, 100, 50, MouseButton::Right, 0)}},
      {"middle down",
       ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1),
       {mouse(InputKind::ButtonDown, 101, 51, MouseButton::Middle, 0)}},
      {"side button", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), {}},
      {"wheel away",
       WheelEvent(2, SDL_MOUSEWHEEL_NORMAL, 10, 10),
       {mouse(InputKind::Wheel, 110, 60, MouseButton::None, 240)}},
      {"wheel flipped",
       WheelEvent(1, SDL_MOUSEWHEEL_FLIPPED, 0, 0),
       {mouse(InputKind::Wheel, 100, 50, MouseButton::None, -120)}},
      {"sideways wheel", WheelEvent(0, SDL_MOUSEWHEEL_NORMAL, 0, 0), {}},
      {"shift+F10 down",
       KeyEvent(SDL_KEYDOWN, SDLK_F10, KMOD_LSHIFT),
       {key(InputKind::KeyDown, VK_F10, true, false, false)}},
      {"ctrl+alt up",
       KeyEvent(SDL_KEYUP, SDLK_p, KMOD_RCTRL | KMOD_LALT),
       {key(InputKind::KeyUp, 'P', false, true, true)}},
      {"menu key",
       KeyEvent(SDL_KEYDOWN, SDLK_APPLICATION, KMOD_NONE),
       {key(InputKind::KeyDown, VK_APPS, false, false, false)}},
      {"unmapped key", KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK, KMOD_NONE), {}},
      {"text", TextEvent("z\xC3\xBC"), {character(U'z'), character(U'\u00FC')}},
      {"broken text", TextEvent("\xC3"), {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(TranslateSdlEvent(c.event, origin), c.expected) << c.what;

  // Window events are no input, so an exposure must give an empty list.
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_EXPOSED;
  EXPECT_TRUE(TranslateSdlEvent(window, origin).empty());
}

}  // namespace
