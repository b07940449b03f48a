/*
 * Converts one SDL event at a time into zero or more ScreenInput records. TranslateSdlEvent
 * switches on the event type: mouse events go through MouseInput, which adds the window's origin
 * and the modifier keys, while key events are looked up by VirtualKeyFromSdl. Whatever has no
 * counterpart, such as an unmapped key or button, ends as an empty vector, so callers can loop
 * over the result without checking it.
 */
#include "platform/display/SdlInput.h"

#include <optional>

#include "platform/display/TypedText.h"
#include "platform/core/VirtualKeys.h"

namespace plat {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  UINT vk;
};

// Searched in order after the letter, digit and function-key ranges. Several SDL keys may share
// one code: left and right Shift both give VK_SHIFT, so the side is lost.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},           {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},       {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},       {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},         {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},   {SDLK_APPLICATION, VK_APPS},  {SDLK_MENU, VK_APPS},
    {SDLK_KP_PLUS, VK_ADD},     {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_MINUS, VK_OEM_MINUS},
};

MouseButton ButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
  }
}

// Each KMOD mask covers the left and right key together, so either one sets the flag.
void SetModifiers(ScreenInput& input, Uint16 mod) {
  input.shift = (mod & KMOD_SHIFT) != 0;
  input.control = (mod & KMOD_CTRL) != 0;
  input.alt = (mod & KMOD_ALT) != 0;
}

// SDL gives x and y relative to the window: with the origin at (100, 50), a point at (20, 30)
// becomes (120, 80).
ScreenInput MouseInput(InputKind kind, CPoint windowOrigin, Sint32 x, Sint32 y) {
  ScreenInput input;
  input.kind = kind;
  input.screen = CPoint(windowOrigin.x + x, windowOrigin.y + y);
  SetModifiers(input, static_cast<Uint16>(SDL_GetModState()));
  return input;
}

}  // namespace

UINT VirtualKeyFromSdl(SDL_Keycode key) {
  // SDL's letter codes are lowercase ASCII but virtual keys use uppercase: SDLK_c is 2 past SDLK_a
  // and gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  for (const KeyPair& pair : kKeys)
    if (pair.sdl == key) return pair.vk;
  return 0;
}

std::vector<ScreenInput> TranslateSdlEvent(const SDL_Event& event, CPoint windowOrigin) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return {MouseInput(InputKind::MouseMove, windowOrigin, event.motion.x, event.motion.y)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button = ButtonFromSdl(event.button.button);
      if (button == MouseButton::None) return {};
      ScreenInput input = MouseInput(
          event.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp,
          windowOrigin, event.button.x, event.button.y);
      input.button = button;
      return {input};
    }
    case SDL_MOUSEWHEEL: {
      Sint32 notches = event.wheel.y;
      // A flipped wheel reports the opposite sign, so it is negated back.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A purely horizontal scroll has y = 0 and gives no input.
      if (notches == 0) return {};
      ScreenInput input =
          MouseInput(InputKind::Wheel, windowOrigin, event.wheel.mouseX, event.wheel.mouseY);
      // Two notches give 240, one in the other direction -120.
      input.wheelDelta = notches * 120;
      return {input};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT vk = VirtualKeyFromSdl(event.key.keysym.sym);
      if (vk == 0) return {};
      ScreenInput input;
      input.kind = event.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      input.virtualKey = vk;
      // The event carries its own modifiers, which still match the keystroke if it waited in the
      // queue.
      SetModifiers(input, event.key.keysym.mod);
      return {input};
    }
    case SDL_TEXTINPUT: {
      std::optional<std::vector<ScreenInput>> typed = CharacterInputs(event.text.text);
      return typed ? std::move(*typed) : std::vector<ScreenInput>();
    }
    default: return {};
  }
}

}  // namespace plat
