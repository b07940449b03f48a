#pragma once
// The one blocking primitive of the layer. Kernel objects, Sleep, message queues, cross-thread
// sends and timers all block through BlockUntil, so every wait reads the layer's clock, wakes when
// the manual clock passes its deadline and ends when the waiting thread is cancelled.
//
// A Condition belongs to the state that one mutex guards, as a condition variable does. Change
// that state with the mutex held, then call NotifyAll (with the mutex still held or after it is
// released): no wake-up can be lost. Destroy a Condition only when no thread waits on it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace plat {

class CancelToken;

enum class WaitOutcome { Ready, TimedOut, Cancelled };

class Condition {
 public:
  Condition() = default;
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;
  ~Condition();

  // Wakes every thread blocked on this condition; each one re-checks its ready() test.
  void NotifyAll();

 private:
  friend WaitOutcome BlockUntil(std::unique_lock<std::mutex>&, Condition&, std::optional<uint64_t>,
                                const std::function<bool()>&);

  std::vector<CancelToken*> m_waiters;  // guarded by the clock's mutex (Clock::Lock)
};

// Blocks until ready() returns true (Ready), the deadline in NowMs units passes (TimedOut; none
// means no limit) or the calling thread is cancelled (Cancelled). `lock` holds the condition's
// mutex on entry and again on return; it is released only while the thread sleeps. ready() runs
// with the lock held and may consume what it finds, as an auto-reset event does.
//
// The tests come in this order, before every sleep and after every wake: cancellation first (a
// cancelled thread gets nothing more, so it finishes quickly), then ready(), then the deadline.
// A wake that satisfies none of them puts the thread back to sleep, so BlockUntil never returns
// without one of its three reasons.
WaitOutcome BlockUntil(std::unique_lock<std::mutex>& lock, Condition& condition,
                       std::optional<uint64_t> deadlineMs, const std::function<bool()>& ready);

}  // namespace plat
