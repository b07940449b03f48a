#include "platform/ui/InputCooking.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Threads.h"
#include "platform/ui/Activation.h"
#include "platform/ui/FullScreen.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Placement.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

constexpr int kMaxTransparentWindows = 16;

struct Hit {
  HWND window = nullptr;
  LRESULT code = HTNOWHERE;
};

bool IsExcluded(const Window& window, const std::vector<HWND>& excluded) {
  return std::find(excluded.begin(), excluded.end(), window.handle) != excluded.end();
}

CRect ScreenRectOf(const Window& window) { return CRect(WindowScreenOrigin(window), window.rect.Size()); }

// The deepest window at `screen` below `window` (which holds the point): the topmost visible
// child holding it, and so on down. A disabled child takes no input, so its parent gets it.
Window& DeepestAt(Window& window, CPoint screen, const std::vector<HWND>& excluded) {
  if (!CRect(ClientScreenOrigin(window), ClientRectOf(window).Size()).PtInRect(screen)) return window;
  for (Window* child : window.children) {
    if (!(child->style & WS_VISIBLE) || (child->style & WS_DISABLED) || IsExcluded(*child, excluded)) continue;
    if (ScreenRectOf(*child).PtInRect(screen)) return DeepestAt(*child, screen, excluded);
  }
  return window;
}

Window* TopLevelAt(CPoint screen, const std::vector<HWND>& excluded) {
  for (Window* top : WindowSystem::Instance().Desktop().children) {
    if ((top->style & WS_VISIBLE) && !IsExcluded(*top, excluded) && ScreenRectOf(*top).PtInRect(screen)) return top;
  }
  return nullptr;
}

// Finds the window under the point and asks it where the point lies; a window that answers
// HTTRANSPARENT is passed over for what lies under it.
Hit HitTest(CPoint screen) {
  WindowSystem& system = WindowSystem::Instance();
  std::vector<HWND> excluded;
  for (int attempt = 0; attempt < kMaxTransparentWindows; ++attempt) {
    HWND candidate = nullptr;
    {
      auto lock = system.Lock();
      Window* top = TopLevelAt(screen, excluded);
      if (!top || (top->style & WS_DISABLED)) return Hit{};
      candidate = DeepestAt(*top, screen, excluded).handle;
    }
    LRESULT code = SendMessageA(candidate, WM_NCHITTEST, 0, PointToLParam(screen.x, screen.y));
    if (code != HTTRANSPARENT) return Hit{candidate, code};
    excluded.push_back(candidate);
  }
  return Hit{};
}

UINT ButtonMessage(const ScreenInput& input) {
  bool down = input.kind == InputKind::ButtonDown;
  switch (input.button) {
    case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return WM_NULL;
  }
}

// Hands the event to the queue of the thread that owns `window`, when that is not this thread.
bool ForwardIfForeign(HWND window, const InputEvent& event) {
  std::shared_ptr<ThreadQueue> queue;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->threadId == GetCurrentThreadId()) return false;
    queue = record->queue;
    if (!queue || queue->ended) return true;
    queue->input.push_back(event);
  }
  WakeQueue(*queue);
  return true;
}

// A press completes a double click when it is the same button on the same window of a class
// that wants them, at most GetDoubleClickTime after the first, within the double-click rectangle
// centred on it. The press after a double click starts afresh.
UINT ApplyDoubleClick(Window& window, UINT message, uint64_t time, CPoint screen) {
  InputState& input = WindowSystem::Instance().Input();
  bool wantsThem = window.windowClass && (window.windowClass->style & CS_DBLCLKS);
  bool completes = wantsThem && input.clickWindow == window.handle && input.clickMessage == message &&
                   time - input.clickTime <= GetDoubleClickTime() &&
                   std::abs(screen.x - input.clickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(screen.y - input.clickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (completes) {
    input.clickWindow = nullptr;
    return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  }
  input.clickWindow = window.handle;
  input.clickMessage = message;
  input.clickTime = time;
  input.clickPoint = screen;
  return message;
}

std::vector<MSG> CookMouse(const InputEvent& event) {
  WindowSystem& system = WindowSystem::Instance();
  const ScreenInput& input = event.input;
  UINT message = input.kind == InputKind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(input);
  if (message == WM_NULL) return {};

  Hit hit;
  {
    auto lock = system.Lock();
    if (Window* capture = system.Find(system.Input().capture)) hit = Hit{capture->handle, HTCLIENT};
  }
  bool captured = hit.window != nullptr;
  if (!captured) hit = HitTest(input.screen);
  if (!hit.window || ForwardIfForeign(hit.window, event)) return {};

  bool eaten = false;
  // A press activates the window's top-level window also while a window holds the capture (a
  // control that captures the mouse to follow hovering must not keep its window from activating).
  if (input.kind == InputKind::ButtonDown) {
    HWND top = nullptr;
    {
      auto lock = system.Lock();
      Window* record = system.Find(hit.window);
      if (!record) return {};
      Window& topLevel = TopLevelOf(*record);
      if (topLevel.handle != system.Input().active && !(topLevel.exStyle & WS_EX_NOACTIVATE)) top = topLevel.handle;
    }
    if (top) {
      LRESULT answer = SendMessageA(hit.window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                    MAKELPARAM(static_cast<WORD>(hit.code), static_cast<WORD>(message)));
      eaten = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
      if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
    }
  }
  // The cursor is the captured window's own business: WM_SETCURSOR comes only without capture.
  if (!captured)
    SendMessageA(hit.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit.window),
                 MAKELPARAM(static_cast<WORD>(hit.code), static_cast<WORD>(message)));
  if (eaten || hit.code == HTNOWHERE || hit.code == HTERROR) return {};

  auto lock = system.Lock();
  Window* record = system.Find(hit.window);
  if (!record || record->life != WindowLife::Alive) return {};
  if (hit.code != HTCLIENT) {
    // The non-client messages carry the hit-test code and the screen point; a press there ends
    // any double click in the making.
    if (input.kind == InputKind::ButtonDown) system.Input().clickWindow = nullptr;
    return {MSG{hit.window, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit.code),
                PointToLParam(input.screen.x, input.screen.y), static_cast<DWORD>(event.time), input.screen}};
  }
  if (input.kind == InputKind::ButtonDown) message = ApplyDoubleClick(*record, message, event.time, input.screen);
  CPoint client = input.screen - ClientScreenOrigin(*record);
  return {MSG{hit.window, message, event.keyState, PointToLParam(client.x, client.y), static_cast<DWORD>(event.time),
              input.screen}};
}

// Keys go to the focus window; with no focus, to the active window as system keys.
HWND KeyTarget(WindowSystem& system, bool& systemKey) {
  InputState& state = system.Input();
  if (system.Find(state.focus)) return state.focus;
  systemKey = true;
  return system.Find(state.active) ? state.active : nullptr;
}

std::vector<MSG> CookKeyboard(const InputEvent& event) {
  WindowSystem& system = WindowSystem::Instance();
  const ScreenInput& input = event.input;
  HWND target = nullptr;
  bool systemKey = input.alt;
  {
    auto lock = system.Lock();
    target = KeyTarget(system, systemKey);
  }
  if (!target || ForwardIfForeign(target, event)) return {};

  auto lock = system.Lock();
  Window* record = system.Find(target);
  if (!record || (TopLevelOf(*record).style & WS_DISABLED) || (record->style & WS_DISABLED)) return {};
  InputState& state = system.Input();
  state.keys[VK_SHIFT] = input.shift;
  state.keys[VK_CONTROL] = input.control;
  state.keys[VK_MENU] = input.alt;
  DWORD time = static_cast<DWORD>(event.time);

  if (input.kind == InputKind::Character) {
    std::string bytes;
    char32_t c = input.character;
    // Typed text is UTF-8 in the layer's strings, so each byte of the character is one WM_CHAR.
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      bytes = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      bytes = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x110000) {
      bytes = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    std::vector<MSG> out;
    for (char byte : bytes)
      out.push_back(MSG{target, input.alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(byte), 1, time, state.mouse});
    return out;
  }

  UINT key = input.virtualKey & 0xFF;
  bool down = input.kind == InputKind::KeyDown;
  bool wasDown = state.keys[key];
  state.keys[key] = down;
  // F10 and Alt are system keys on the platform, whatever else is held.
  systemKey = systemKey || key == VK_F10 || key == VK_MENU;
  UINT message = down ? (systemKey ? WM_SYSKEYDOWN : WM_KEYDOWN) : (systemKey ? WM_SYSKEYUP : WM_KEYUP);
  uint32_t flags = 1;  // repeat count
  if (input.alt) flags |= 1u << 29;
  if (wasDown || !down) flags |= 1u << 30;
  if (!down) flags |= 1u << 31;
  return {MSG{target, message, key, static_cast<LPARAM>(flags), time, state.mouse}};
}

std::vector<MSG> CookWheel(const InputEvent& event) {
  WindowSystem& system = WindowSystem::Instance();
  HWND target = nullptr;
  {
    auto lock = system.Lock();
    bool ignored = false;
    target = KeyTarget(system, ignored);
  }
  if (!target || ForwardIfForeign(target, event)) return {};
  const ScreenInput& input = event.input;
  WPARAM wParam = MAKEWPARAM(static_cast<WORD>(event.keyState), static_cast<WORD>(static_cast<short>(input.wheelDelta)));
  return {MSG{target, WM_MOUSEWHEEL, wParam, PointToLParam(input.screen.x, input.screen.y),
              static_cast<DWORD>(event.time), input.screen}};
}

// What the desktop did to a top-level window. The window follows a move or a resize (the
// presenter shows it there already) and repaints whole after a resize. A close request takes the
// close box's way, WM_SYSCOMMAND SC_CLOSE, posted so that it reaches the window from whichever
// loop is running, also while a modal dialog has disabled it; a window without a system menu
// (and so without a close box: a menu, a popup, a dialog that ends by its buttons, the video's
// full-screen window) keeps to its own ways of ending.
std::vector<MSG> CookDesktop(const InputEvent& event) {
  const ScreenInput& input = event.input;
  if (ForwardIfForeign(input.window, event)) return {};
  if (input.kind == InputKind::DesktopClose) {
    if (HWND closable = ClosableTopLevel(input.window)) PostMessageA(closable, WM_SYSCOMMAND, SC_CLOSE, 0);
    return {};
  }
  CRect before;
  if (WindowScreenMode(input.window) == ScreenMode::FullScreen || !GetWindowRect(input.window, &before)) return {};
  const CRect& placed = input.placed;
  PositionWindow(input.window, nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE, PlacedBy::Desktop);
  if (placed.Size() != before.Size())
    RedrawWindow(input.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return {};
}

}  // namespace

std::vector<MSG> CookInput(const InputEvent& event) {
  switch (event.input.kind) {
    case InputKind::DesktopPlaced:
    case InputKind::DesktopClose: return CookDesktop(event);
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: return CookMouse(event);
    case InputKind::Wheel: return CookWheel(event);
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Character: return CookKeyboard(event);
    case InputKind::Activation:
      if (!event.input.window || !ForwardIfForeign(event.input.window, event))
        FollowDesktopActivation(event.input.window);
      return {};
  }
  return {};
}

}  // namespace plat
