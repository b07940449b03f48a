#include "platform/ui/Activation.h"

#include "platform/ui/CrossThread.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// Only ActivateOtherWindow applies this test, when it picks a successor; ActivateWindow does not,
// so a direct call can activate a hidden or disabled window. The caller holds the lock.
bool CanBecomeActive(const Window& window) {
  return (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) && !(window.exStyle & WS_EX_NOACTIVATE) &&
         window.life == WindowLife::Alive;
}

bool IsShownAndActive(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  const Window* record = system.Find(window);
  return record && record->shown && system.Input().active == window;
}

}  // namespace

HWND ActivateWindow(HWND topLevel, WORD how) {
  WindowSystem& system = WindowSystem::Instance();
  HWND previous = nullptr;
  {
    auto lock = system.Lock();
    if (topLevel) {
      Window* record = system.Find(topLevel);
      if (!record || !record->IsTopLevel()) return nullptr;
    }
    previous = system.Find(system.Input().active) ? system.Input().active : nullptr;
    if (previous == topLevel) return previous;
    // The new window is active before anyone hears of it, so a window that reacts to losing
    // activation (by hiding, say) does not start an activation of its own.
    system.Input().active = topLevel;
  }
  if (previous) {
    SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(topLevel));
  }
  if (!topLevel) {
    SetFocus(nullptr);
    return previous;
  }
  SendMessageA(topLevel, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(topLevel, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
  bool moveFocus = false;
  {
    auto lock = system.Lock();
    Window* record = system.Find(topLevel);
    Window* focus = system.Find(system.Input().focus);
    moveFocus = record && system.Input().active == topLevel && (!focus || &TopLevelOf(*focus) != record);
  }
  if (moveFocus) SetFocus(topLevel);
  SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The display's keyboard follows, or keys typed after a popup went would reach nothing; unless
  // a handler of the messages above has activated another window meanwhile. The presenter
  // belongs to the window's thread.
  QueueOnWindowThread(topLevel, [topLevel] {
    if (IsShownAndActive(topLevel)) WindowPresenter().FocusWindow(topLevel);
    return LRESULT{0};
  });
  return previous;
}

void ActivateOtherWindow(HWND leaving) {
  WindowSystem& system = WindowSystem::Instance();
  HWND next = nullptr;
  {
    auto lock = system.Lock();
    // A window that is not active can go away without disturbing activation. This also ends the
    // matter when a window hides itself on WM_ACTIVATE(WA_INACTIVE), as the new window is already
    // recorded as active.
    if (system.Input().active != leaving) return;
    Window* record = system.Find(leaving);
    Window* owner = record ? system.Find(record->owner) : nullptr;
    if (owner && owner != record && CanBecomeActive(*owner)) {
      next = owner->handle;
    } else {
      // The first child that qualifies wins; if none does, next stays null and ActivateWindow
      // clears activation and focus.
      for (Window* top : system.Desktop().children) {
        if (top == record || !CanBecomeActive(*top)) continue;
        next = top->handle;
        break;
      }
    }
  }
  ActivateWindow(next, WA_ACTIVE);
}

void FollowDesktopActivation(HWND topLevel) {
  WindowSystem& system = WindowSystem::Instance();
  {
    auto lock = system.Lock();
    Window* record = system.Find(topLevel);
    if (topLevel && (!record || !record->IsTopLevel() || !CanBecomeActive(*record))) return;
    if (system.Input().active == topLevel) return;
  }
  ActivateWindow(topLevel, WA_ACTIVE);
}

}  // namespace plat

HWND SetCapture(HWND window) {
  auto& system = plat::WindowSystem::Instance();
  HWND previous = nullptr;
  {
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    if (!record || record->isDesktop) return nullptr;
    previous = system.Find(system.Input().capture) ? system.Input().capture : nullptr;
    // Stored before the old holder is told, so GetCapture in its WM_CAPTURECHANGED handler already
    // gives the new window.
    system.Input().capture = window;
  }
  if (previous && previous != window)
    SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  auto& system = plat::WindowSystem::Instance();
  HWND previous = nullptr;
  {
    auto lock = system.Lock();
    previous = system.Find(system.Input().capture) ? system.Input().capture : nullptr;
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds no
    // holder and the calls do not recurse.
    system.Input().capture = nullptr;
  }
  if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  return system.Find(system.Input().capture) ? system.Input().capture : nullptr;
}

HWND SetFocus(HWND window) {
  auto& system = plat::WindowSystem::Instance();
  HWND activate = nullptr;
  {
    auto lock = system.Lock();
    if (window) {
      plat::Window* record = system.Find(window);
      if (!record || record->isDesktop) return nullptr;
      plat::Window& top = plat::TopLevelOf(*record);
      if (top.handle != system.Input().active) activate = top.handle;
    }
  }
  // ActivateWindow may call SetFocus back for the top-level window, but that window is active by
  // then, so the inner call does not activate again. Focusing child C of inactive window T thus
  // puts the focus on T first, unless a handler moved it, and then on C below.
  if (activate) plat::ActivateWindow(activate, WA_ACTIVE);
  HWND previous = nullptr;
  {
    auto lock = system.Lock();
    // Activation ran handlers without the lock, and one of them may have destroyed the window.
    if (window && !system.Find(window)) return nullptr;
    previous = system.Find(system.Input().focus) ? system.Input().focus : nullptr;
    if (previous == window) return previous;
    system.Input().focus = window;
  }
  if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  return system.Find(system.Input().focus) ? system.Input().focus : nullptr;
}

HWND SetActiveWindow(HWND window) {
  {
    auto& system = plat::WindowSystem::Instance();
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    if (!record || !record->IsTopLevel()) return nullptr;
  }
  return plat::ActivateWindow(window, WA_ACTIVE);
}

HWND GetActiveWindow() {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  return system.Find(system.Input().active) ? system.Input().active : nullptr;
}

// Reports only whether the key is down: 0x8000 as a short is -32768, so both a test for < 0 and
// one of the high bit work. The low toggle bit is never set.
short GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  return system.Input().keys[virtualKey] ? static_cast<short>(0x8000) : 0;
}
