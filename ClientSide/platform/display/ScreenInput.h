#pragma once
// User input as a presenter sees it: at a point of the screen, before any window is known. The
// window system hit-tests it, applies capture, focus and activation, detects double clicks and
// turns it into window messages, the same way for every presenter. What the desktop does to a
// shown top-level window (moves or sizes it, asks to close it) comes the same way, naming the
// window. Safe from any thread.
#include "platform/core/Geometry.h"

namespace plat {

enum class MouseButton { None, Left, Right, Middle };
enum class InputKind {
  MouseMove,
  ButtonDown,
  ButtonUp,
  Wheel,
  KeyDown,
  KeyUp,
  Character,
  // The desktop (a window manager, the user switching programs) gave the keyboard to `window`,
  // or to a window of another program when it is null.
  Activation,
  DesktopPlaced,  // the desktop moved or sized `window` to `placed`
  DesktopClose,   // the desktop asks `window` to close (its close button, Alt+F4 ...)
};

struct ScreenInput {
  InputKind kind = InputKind::MouseMove;
  CPoint screen;                          // mouse events: the point on the screen
  MouseButton button = MouseButton::None;  // ButtonDown / ButtonUp
  UINT virtualKey = 0;                     // KeyDown / KeyUp: the platform's VK_ code
  char32_t character = 0;                  // Character
  int wheelDelta = 0;                      // Wheel: multiples of 120
  bool shift = false;
  bool control = false;
  bool alt = false;
  HWND window = nullptr;  // Activation and Desktop*: a shown top-level window of the layer
  CRect placed;           // DesktopPlaced: its rectangle on the screen now, frame included
};

// Queues the input for the UI thread and wakes it.
void DeliverScreenInput(const ScreenInput& input);

}  // namespace plat
