/*
 * Runs window procedures and timer callbacks. A dispatched message passes from DispatchMessageA to
 * CallProcedure, which reads the procedure under the lock, and then to CallCounted, which calls it
 * with the lock released. CallWindowProcA joins at CallCounted with a procedure supplied by its
 * caller. Timer callbacks are checked against the queue's timers and run outside the nesting
 * count.
 */
#include "platform/ui/WindowProcedure.h"

#include <algorithm>

#include "platform/core/Threads.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

// Procedures now running on this thread; being per thread, it needs no lock.
thread_local int t_nesting = 0;

class NestingScope {
 public:
  // With a limit of 64, a call made at count 63 is admitted and one made at 64 is refused.
  NestingScope() : m_admitted(t_nesting < kMaxProcedureNesting) {
    if (m_admitted) ++t_nesting;
  }
  ~NestingScope() {
    // A refused scope never raised the count, so it must not lower it.
    if (m_admitted) --t_nesting;
  }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  bool Admitted() const { return m_admitted; }

 private:
  const bool m_admitted;
};

}  // namespace

LRESULT CallCounted(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!procedure) return 0;
  NestingScope scope;
  if (!scope.Admitted()) return 0;
  return procedure(window, message, wParam, lParam);
}

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop || record->threadId != GetCurrentThreadId()) return 0;
    // Copied so that the call can run unlocked, even if the procedure replaces itself or destroys
    // the window.
    procedure = record->procedure;
  }
  return CallCounted(procedure, window, message, wParam, lParam);
}

}  // namespace plat

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return plat::CallCounted(procedure, window, message, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message || !message->hwnd) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    // A timer set with a callback runs the callback instead of the window procedure; only a
    // callback the window's timer really has, so a posted WM_TIMER cannot name any address.
    auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
    {
      auto& system = plat::WindowSystem::Instance();
      auto lock = system.Lock();
      plat::Window* record = system.Find(message->hwnd);
      if (!record || record->threadId != GetCurrentThreadId() || !record->queue) return 0;
      const std::vector<plat::Timer>& timers = record->queue->timers;
      // Window, id and callback must all match; a timer removed since the message was posted no
      // longer does, and the message is dropped.
      bool known = std::any_of(timers.begin(), timers.end(), [&](const plat::Timer& t) {
        return t.window == message->hwnd && t.id == message->wParam && t.callback == callback;
      });
      if (!known) return 0;
    }
    callback(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  return plat::CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}
