/*
 * Blocks threads until a derived object's TryAcquireLocked succeeds, and tells waiters when its
 * state changes. Direct waiters sleep on the condition; others register callbacks.
 */
#include "platform/core/KernelObject.h"

#include "platform/core/Clock.h"
#include "platform/core/Handles.h"

namespace plat {

DWORD KernelObject::Wait(DWORD ms) {
  // Fixed once before blocking, so wake-ups that acquire nothing do not extend the wait.
  std::optional<uint64_t> deadline = DeadlineAfter(ms);
  std::unique_lock<std::mutex> lock(m_mutex);
  switch (BlockUntil(lock, m_changed, deadline, [this] { return TryAcquireLocked(); })) {
    case WaitOutcome::Ready:
      return WAIT_OBJECT_0;
    case WaitOutcome::TimedOut:
      return WAIT_TIMEOUT;
    case WaitOutcome::Cancelled:
      return WAIT_ABANDONED;
  }
  return WAIT_FAILED;
}

bool KernelObject::TryAcquire() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return TryAcquireLocked();
}

uint64_t KernelObject::AddWaker(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint64_t id = ++m_nextWaker;
  // Shared ownership keeps the callable alive in SignalChanged's snapshot after its removal.
  m_wakers.push_back({id, std::make_shared<const std::function<void()>>(std::move(wake))});
  return id;
}

void KernelObject::RemoveWaker(uint64_t id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_wakers, [id](const Waker& waker) { return waker.id == id; });
}

void KernelObject::SignalChanged() {
  m_changed.NotifyAll();
  std::vector<Waker> wakers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Running the callbacks from a copy, unlocked, lets them call TryAcquire or RemoveWaker
    // without deadlock.
    wakers = m_wakers;
  }
  for (const Waker& waker : wakers) (*waker.wake)();
}

}  // namespace plat
