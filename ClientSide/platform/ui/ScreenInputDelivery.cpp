// The presenters' way in: input at a screen point goes to the queue of the thread that owns the
// capture window or the top-level window under the point (the mouse), the window the desktop
// activated, or the focus or active window (the keys, the wheel, the desktop's deactivation);
// what the desktop did to a top-level window goes to that window's thread. The thread turns it
// into messages as it retrieves it.
#include "platform/core/Clock.h"
#include "platform/display/ScreenInput.h"
#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

bool IsMouse(InputKind kind) {
  return kind == InputKind::MouseMove || kind == InputKind::ButtonDown || kind == InputKind::ButtonUp;
}

void TrackButtons(InputState& state, const ScreenInput& input) {
  if (input.kind != InputKind::ButtonDown && input.kind != InputKind::ButtonUp) return;
  bool down = input.kind == InputKind::ButtonDown;
  switch (input.button) {
    case MouseButton::Left: state.leftDown = down; break;
    case MouseButton::Right: state.rightDown = down; break;
    case MouseButton::Middle: state.middleDown = down; break;
    default: break;
  }
}

WPARAM KeyStateOf(const InputState& state, const ScreenInput& input) {
  WPARAM keys = 0;
  if (state.leftDown) keys |= MK_LBUTTON;
  if (state.rightDown) keys |= MK_RBUTTON;
  if (state.middleDown) keys |= MK_MBUTTON;
  if (input.shift) keys |= MK_SHIFT;
  if (input.control) keys |= MK_CONTROL;
  return keys;
}

bool IsDesktop(InputKind kind) { return kind == InputKind::DesktopPlaced || kind == InputKind::DesktopClose; }

Window* TargetOf(WindowSystem& system, const ScreenInput& input, bool buttonHeld) {
  InputState& state = system.Input();
  if (IsDesktop(input.kind)) {
    Window* window = system.Find(input.window);
    return window && window->IsTopLevel() ? window : nullptr;
  }
  if (IsMouse(input.kind)) {
    if (Window* capture = system.Find(state.capture)) return capture;
    for (Window* top : system.Desktop().children)
      if ((top->style & WS_VISIBLE) && CRect(WindowScreenOrigin(*top), top->rect.Size()).PtInRect(input.screen))
        return top;
    // Off every window while a button is held, the mouse belongs to the thread of the window it
    // went down on, as a display's implicit grab has it: that thread may take the capture (a drag
    // of the caption or a thumb) before it gets to this input.
    if (buttonHeld) return system.Find(state.pressed);
    return nullptr;
  }
  // The window's own thread moves the activation to it, as a click on it would.
  if (input.kind == InputKind::Activation && input.window) return system.Find(input.window);
  if (Window* focus = system.Find(state.focus)) return focus;
  return system.Find(state.active);
}

}  // namespace

void DeliverScreenInput(const ScreenInput& input) {
  WindowSystem& system = WindowSystem::Instance();
  std::shared_ptr<ThreadQueue> queue;
  {
    auto lock = system.Lock();
    InputState& state = system.Input();
    if (IsMouse(input.kind) || input.kind == InputKind::Wheel) state.mouse = input.screen;
    const bool buttonHeld = state.leftDown || state.rightDown || state.middleDown;
    TrackButtons(state, input);
    Window* target = TargetOf(system, input, buttonHeld);
    if (input.kind == InputKind::ButtonDown && !buttonHeld) state.pressed = target ? TopLevelOf(*target).handle : nullptr;
    if (!target || !target->queue || target->queue->ended) return;
    queue = target->queue;
    // Moves that nobody has taken yet are replaced by the newer one, as the platform does, so a
    // busy thread is not handed a backlog of stale pointer positions.
    if (input.kind == InputKind::MouseMove && !queue->input.empty() && !queue->input.back().cooked &&
        queue->input.back().input.kind == InputKind::MouseMove) {
      queue->input.pop_back();
    }
    queue->input.push_back(InputEvent{input, NowMs(), KeyStateOf(state, input), false, MSG{}});
  }
  WakeQueue(*queue);
}

}  // namespace plat
