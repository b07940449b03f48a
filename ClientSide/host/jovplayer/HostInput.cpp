#include "host/jovplayer/HostInput.h"

#include "platform/ui/MessageApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WindowApi.h"

namespace jovplayer {
namespace {

plat::ScreenInput MouseInput(HWND window, CPoint client, plat::InputKind kind, plat::MouseButton button) {
  // Screen input carries screen coordinates, so the client point is converted with the window's
  // position at this moment.
  POINT point{client.x, client.y};
  ClientToScreen(window, &point);
  plat::ScreenInput input;
  input.kind = kind;
  input.screen = CPoint(point.x, point.y);
  input.button = button;
  return input;
}

}  // namespace

bool HasInputLeft() {
  // A pending quit is handed out whatever the filter; it is no input.
  MSG message{};
  auto waiting = [&](UINT first, UINT last) {
    return PeekMessageA(&message, nullptr, first, last, PM_NOREMOVE) && message.message != WM_QUIT;
  };
  return waiting(WM_MOUSEFIRST, WM_MOUSELAST) || waiting(WM_KEYFIRST, WM_KEYLAST);
}

bool HasInputQueued() { return HIWORD(GetQueueStatus(QS_INPUT)) != 0; }

void WaitForInputTaken() {
  // While a popup menu is up, its loop is further out on this thread's stack and takes the mouse
  // and the keys for the menu; a loop run here would take them instead and hand them to windows
  // that are not the menu. The input waits for the menu's loop, which runs once this returns.
  if (!plat::TrackedMenuWindows().empty()) return;
  plat::RunModalLoop([] { return !HasInputLeft(); });
  RunPostedCommands();
}

void RunPostedCommands() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    // A quit is handed out whatever the filter; it stays for the loops outside.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    DispatchMessageA(&message);
  }
}

// The move that precedes each button action makes LeftDown at one point and LeftUp at another a
// drag, with the pointer moving while the button is held.
void SendMouse(HWND window, CPoint client, MouseAction action) {
  using plat::InputKind;
  using plat::MouseButton;
  // The pointer goes where the button acts first, as a hand moves before it presses.
  plat::DeliverScreenInput(MouseInput(window, client, InputKind::MouseMove, MouseButton::None));
  switch (action) {
    case MouseAction::Move:
      break;
    case MouseAction::LeftDown:
      plat::DeliverScreenInput(MouseInput(window, client, InputKind::ButtonDown, MouseButton::Left));
      break;
    case MouseAction::LeftUp:
      plat::DeliverScreenInput(MouseInput(window, client, InputKind::ButtonUp, MouseButton::Left));
      break;
    case MouseAction::RightDown:
      plat::DeliverScreenInput(MouseInput(window, client, InputKind::ButtonDown, MouseButton::Right));
      break;
    case MouseAction::RightUp:
      plat::DeliverScreenInput(MouseInput(window, client, InputKind::ButtonUp, MouseButton::Right));
      break;
  }
  WaitForInputTaken();
}

void SendClick(HWND window, CPoint client, plat::MouseButton button, int count) {
  plat::DeliverScreenInput(MouseInput(window, client, plat::InputKind::MouseMove, plat::MouseButton::None));
  // With count 2 the queue gets down, up, down, up with no wait between, which lets the pair count
  // as a double click; with 0 only the pointer moves.
  for (int i = 0; i < count; ++i) {
    plat::DeliverScreenInput(MouseInput(window, client, plat::InputKind::ButtonDown, button));
    plat::DeliverScreenInput(MouseInput(window, client, plat::InputKind::ButtonUp, button));
  }
  WaitForInputTaken();
}

void SendKey(UINT virtualKey) {
  plat::ScreenInput input;
  input.kind = plat::InputKind::KeyDown;
  input.virtualKey = virtualKey;
  plat::DeliverScreenInput(input);
  input.kind = plat::InputKind::KeyUp;
  plat::DeliverScreenInput(input);
  WaitForInputTaken();
}

}  // namespace jovplayer
