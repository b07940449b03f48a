#include "platform/ui/WindowSystem.h"

#include "platform/core/Immortal.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ThreadQueue.h"

namespace plat {

Window::Window() = default;
Window::~Window() {
  // The record may die wherever its last reference goes, the window system's lock held or not;
  // a CWnd without a window does nothing as it goes.
  if (temporary) temporary->m_hWnd = nullptr;
}

WindowSystem& WindowSystem::Instance() {
  // Never destroyed: windows of threads that end during the process's exit still find it.
  static Immortal<WindowSystem> instance;
  return instance.value;
}

WindowSystem::WindowSystem() : m_desktop(std::make_shared<Window>()) {
  m_desktop->isDesktop = true;
  m_desktop->life = WindowLife::Alive;
  m_desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
  m_desktop->handle = reinterpret_cast<HWND>(m_next);
  m_next += 4;
  m_windows.emplace(reinterpret_cast<uintptr_t>(m_desktop->handle), m_desktop);
}

Window* WindowSystem::Find(HWND handle) const {
  auto it = m_windows.find(reinterpret_cast<uintptr_t>(handle));
  return it == m_windows.end() ? nullptr : it->second.get();
}

HWND WindowSystem::Insert(std::shared_ptr<Window> window) {
  HWND handle = reinterpret_cast<HWND>(m_next);
  m_next += 4;
  window->handle = handle;
  m_windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(window));
  return handle;
}

std::shared_ptr<Window> WindowSystem::Remove(HWND handle) {
  auto it = m_windows.find(reinterpret_cast<uintptr_t>(handle));
  if (it == m_windows.end()) return nullptr;
  std::shared_ptr<Window> removed = std::move(it->second);
  m_windows.erase(it);
  return removed;
}

}  // namespace plat
