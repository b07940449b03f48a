#pragma once
// User input as a presenter sees it: at a point of the screen, before any window is known. The
// window system hit-tests it, applies capture, focus and activation, detects double clicks and
// turns it into window messages, the same way for every presenter. Safe from any thread.
#include "platform/core/Geometry.h"

namespace plat {

enum class MouseButton { None, Left, Right, Middle };
// Activation: the desktop (a window manager, the user switching programs) gave the keyboard to
// `window`, or to a window of another program when it is null.
enum class InputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Character, Activation };

struct ScreenInput {
  InputKind kind = InputKind::MouseMove;
  CPoint screen;                          // mouse events: the point on the screen
  MouseButton button = MouseButton::None;  // ButtonDown / ButtonUp
  UINT virtualKey = 0;                     // KeyDown / KeyUp: the platform's VK_ code
  char32_t character = 0;                  // Character
  int wheelDelta = 0;                      // Wheel: multiples of 120
  HWND window = nullptr;                   // Activation: a top-level window of the layer
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// Queues the input for the UI thread and wakes it.
void DeliverScreenInput(const ScreenInput& input);

}  // namespace plat
