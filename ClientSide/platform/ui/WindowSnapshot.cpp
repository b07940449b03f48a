/*
 * Answers questions about a window for code outside the window system, either by copying its
 * record's facts or by saving its backing store as a PNG. Both functions look the handle up under
 * the window system's lock and release it before the work that follows.
 */
#include "platform/ui/WindowSnapshot.h"

#include <memory>
#include <mutex>

#include "platform/display/SurfacePng.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowSystem.h"

namespace plat {

std::optional<WindowSnapshot> SnapshotWindow(HWND handle) {
  WindowSnapshot snapshot;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    const Window* window = system.Find(handle);
    if (!window) return std::nullopt;
    if (window->windowClass) snapshot.className = window->windowClass->name;
    snapshot.text = window->text;
  }
  // The geometry and the visibility through the public calls, which take the lock themselves.
  GetWindowRect(handle, &snapshot.rect);
  snapshot.visible = IsWindowVisible(handle) != FALSE;
  return snapshot;
}

BOOL WriteWindowPng(HWND handle, const std::string& path) {
  std::shared_ptr<Surface> surface;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    // Sharing ownership keeps the surface alive if the window is destroyed after unlocking.
    if (const Window* window = system.Find(handle)) surface = window->surface;
  }
  if (!surface) return FALSE;
  std::lock_guard<std::recursive_mutex> pixels(surface->Mutex());
  return WriteSurfacePng(*surface, path);
}

}  // namespace plat
