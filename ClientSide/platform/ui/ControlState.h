#pragma once
// The per-window state of a control class, found by window handle. A control makes its state at
// WM_NCCREATE and drops it at WM_NCDESTROY; a handler keeps the state alive (shared ownership)
// while it runs, even if a notification it sends destroys the window. The map's mutex guards the
// map only: a state belongs to its window's thread, which alone touches its fields.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/ThreadSafety.h"
#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

namespace plat {

template <typename State>
class ControlStates {
 public:
  std::shared_ptr<State> Create(HWND window) {
    auto state = std::make_shared<State>();
    MutexLock lock(m_mutex);
    m_states[window] = state;
    return state;
  }
  std::shared_ptr<State> Find(HWND window) const {
    MutexLock lock(m_mutex);
    auto found = m_states.find(window);
    return found == m_states.end() ? nullptr : found->second;
  }
  void Erase(HWND window) {
    MutexLock lock(m_mutex);
    m_states.erase(window);
  }
  // The state for a message of the window procedure: made at WM_NCCREATE, dropped from the map
  // at WM_NCDESTROY (the caller still holds it for that last message); null before and after.
  std::shared_ptr<State> ForMessage(HWND window, UINT message) {
    if (message == WM_NCCREATE) Create(window);
    std::shared_ptr<State> state = Find(window);
    if (message == WM_NCDESTROY) Erase(window);
    return state;
  }

 private:
  mutable Mutex m_mutex;
  std::unordered_map<HWND, std::shared_ptr<State>> m_states GUARDED_BY(m_mutex);
};

}  // namespace plat
