/*
 * Switches a top-level window between windowed and full screen. The registry maps each full-screen
 * window to its former rectangle, and having an entry there is what marks a window as full screen.
 * SetWindowScreenMode runs ChangeHere on the window's thread, which updates the registry under its
 * mutex and then moves the window and tells the presenter. WindowScreenMode only consults the
 * registry, on the calling thread.
 */
#include "platform/ui/FullScreen.h"

#include <map>
#include <mutex>

#include "platform/core/Geometry.h"
#include "platform/core/Immortal.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

// Where each full-screen window goes back to. Handles are never reused, so the entry of a
// window destroyed while full screen finds nobody and is dropped on the next change.
struct FullScreenWindows {
  std::mutex mutex;
  std::map<HWND, CRect> restore;  // guarded by mutex
};

FullScreenWindows& Registry() {
  static Immortal<FullScreenWindows> windows;
  return windows.value;
}

bool IsShownTopLevel(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  const Window* record = system.Find(window);
  return record && record->IsTopLevel() && record->shown;
}

// On the window's thread, which the presenter's calls belong to.
BOOL ChangeHere(HWND window, ScreenMode mode) {
  if (!IsShownTopLevel(window)) return FALSE;
  FullScreenWindows& registry = Registry();
  CRect restore;
  {
    std::lock_guard lock(registry.mutex);
    for (auto it = registry.restore.begin(); it != registry.restore.end();)
      it = IsWindow(it->first) ? std::next(it) : registry.restore.erase(it);
    auto found = registry.restore.find(window);
    // Having an entry and asking for full screen, or having none and asking for windowed, means
    // there is nothing to do. Going on in the first case would overwrite the saved rectangle with
    // the full-screen one.
    if ((found != registry.restore.end()) == (mode == ScreenMode::FullScreen)) return TRUE;
    if (mode == ScreenMode::FullScreen) {
      RECT rect{};
      GetWindowRect(window, &rect);
      registry.restore[window] = rect;
    } else {
      // Copied out first, because erasing the entry destroys the rectangle that `found` refers to.
      restore = found->second;
      registry.restore.erase(found);
    }
  }
  // The registry's mutex is free again by now. SetWindowPos can send messages to the window, and a
  // handler that asks for WindowScreenMode would otherwise block on a mutex its own thread holds.
  Presenter& presenter = WindowPresenter();
  if (mode == ScreenMode::FullScreen) {
    const CSize screen = presenter.ScreenSize();
    SetWindowPos(window, HWND_TOP, 0, 0, screen.cx, screen.cy, 0);
    presenter.SetFullScreen(window, true);
  } else {
    presenter.SetFullScreen(window, false);
    // SWP_NOZORDER makes the null insert-after handle irrelevant, so the window keeps its place
    // among the others.
    SetWindowPos(window, nullptr, restore.left, restore.top, restore.Width(), restore.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

}  // namespace

BOOL SetWindowScreenMode(HWND window, ScreenMode mode) {
  return static_cast<BOOL>(
      RunOnWindowThread(window, [=] { return static_cast<LRESULT>(ChangeHere(window, mode)); }));
}

ScreenMode WindowScreenMode(HWND window) {
  FullScreenWindows& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return registry.restore.count(window) && IsWindow(window) ? ScreenMode::FullScreen : ScreenMode::Windowed;
}

}  // namespace plat
