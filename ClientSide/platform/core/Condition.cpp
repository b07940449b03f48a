#include "platform/core/Condition.h"

#include <cassert>

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"

namespace plat {

Condition::~Condition() { assert(m_waiters.empty() && "a Condition died while a thread waited on it"); }

void Condition::NotifyAll() {
  Clock& clock = Clock::Instance();
  auto lock = clock.Lock();
  for (CancelToken* waiter : m_waiters) clock.WakeLocked(*waiter);
}

WaitOutcome BlockUntil(std::unique_lock<std::mutex>& lock, Condition& condition,
                       std::optional<uint64_t> deadlineMs, const std::function<bool()>& ready) {
  assert(lock.owns_lock() && "BlockUntil needs the lock that guards the waited-for state");
  std::shared_ptr<CancelToken> self = CurrentCancelToken();
  Clock& clock = Clock::Instance();
  for (;;) {
    if (self->IsCancelled()) return WaitOutcome::Cancelled;
    if (ready()) return WaitOutcome::Ready;

    auto clockLock = clock.Lock();
    // Asked again under the clock's mutex: Cancel wakes only a thread that is parked, so one that
    // is about to park must see the flag here, where Cancel cannot run in between.
    if (self->IsCancelled()) return WaitOutcome::Cancelled;
    if (deadlineMs && clock.NowLocked() >= *deadlineMs) return WaitOutcome::TimedOut;

    // The thread joins the waiters while it still holds `lock`, so a change of the state after
    // its ready() test is followed by a NotifyAll that finds it here.
    condition.m_waiters.push_back(self.get());
    clock.ParkLocked(clockLock, *self, deadlineMs, lock);
    std::erase(condition.m_waiters, self.get());
    clockLock.unlock();
    lock.lock();
  }
}

}  // namespace plat
