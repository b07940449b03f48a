/*
 * Blocks on the object's condition with the derived class's TryAcquireLocked as the test, and
 * turns the outcome into a platform wait code.
 */
#include "platform/core/KernelObject.h"

#include "platform/core/Clock.h"
#include "platform/core/Handles.h"

namespace plat {

DWORD KernelObject::Wait(DWORD ms) {
  // Fixed before locking, so time spent getting the mutex counts against `ms`.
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

}  // namespace plat
