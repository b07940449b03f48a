/*
 * Keeps each timer as an entry in its owner thread's queue, where nothing fires on its own.
 * SetTimer and KillTimer edit the entries under the lock they take themselves. TakeDueTimer
 * compares due times with the clock when asked and builds the WM_TIMER then, while NextTimerDue
 * gives the time at which asking again is worthwhile.
 */
#include "platform/ui/Timers.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Threads.h"
#include "platform/ui/TimerQueue.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

// The window's queue when the calling thread owns the window; null otherwise.
ThreadQueue* OwnQueueOf(WindowSystem& system, HWND window) {
  Window* record = system.Find(window);
  if (!record || record->isDesktop) return nullptr;
  if (record->threadId != GetCurrentThreadId()) return nullptr;
  return record->queue.get();
}

}  // namespace

bool TakeDueTimer(ThreadQueue& queue, HWND filter, bool remove, MSG& out) {
  uint64_t now = NowMs();
  Timer* earliest = nullptr;
  for (Timer& timer : queue.timers) {
    if (timer.due > now || (filter && timer.window != filter)) continue;
    // The comparison is strict, so of two timers due at the same moment the one earlier in the
    // list wins.
    if (!earliest || timer.due < earliest->due) earliest = &timer;
  }
  if (!earliest) return false;
  out = MSG{earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->callback),
            static_cast<DWORD>(now), WindowSystem::Instance().Input().mouse};
  // Counted from now and not from the old due time, so missed ticks are dropped: due at 1000 with
  // interval 100 but taken at 1350, the timer is next due at 1450.
  if (remove) earliest->due = now + earliest->interval;
  return true;
}

std::optional<uint64_t> NextTimerDue(const ThreadQueue& queue, HWND filter) {
  std::optional<uint64_t> next;
  for (const Timer& timer : queue.timers) {
    if (filter && timer.window != filter) continue;
    // The result may already lie in the past, when a timer is due but not yet taken.
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

}  // namespace plat

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  plat::ThreadQueue* queue = plat::OwnQueueOf(system, window);
  if (!queue) return 0;
  UINT interval = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, 0x7FFFFFFFu);
  uint64_t due = plat::NowMs() + interval;
  auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                         [&](const plat::Timer& t) { return t.window == window && t.id == id; });
  // A known window and id is overwritten in place, which restarts its interval, so a repeated call
  // adds no second entry.
  if (it == queue->timers.end()) {
    queue->timers.push_back(plat::Timer{window, id, interval, due, callback});
  } else {
    *it = plat::Timer{window, id, interval, due, callback};
  }
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  plat::ThreadQueue* queue = plat::OwnQueueOf(system, window);
  if (!queue) return FALSE;
  size_t removed = std::erase_if(queue->timers, [&](const plat::Timer& t) { return t.window == window && t.id == id; });
  return removed > 0 ? TRUE : FALSE;
}
