#pragma once
// The base of every object a HANDLE can name: threads, events, and the processes of the os layer.
// An object guards its own state with m_mutex and says through TryAcquireLocked when a wait on it
// is satisfied. Objects are shared: the handle table holds one reference per open handle, a
// running thread holds its own, and a waiter holds one while it waits.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Condition.h"
#include "platform/core/Types.h"

namespace plat {

class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;

  // WaitForSingleObject on this object: WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_ABANDONED.
  DWORD Wait(DWORD ms);
  // A wait that does not block: true when it is satisfied now (taking an auto-reset signal).
  bool TryAcquire();

  // For a thread that waits for this object and for something else at once (its message
  // queue): `wake` runs after every change of the object's state until RemoveWaker, on the
  // changing thread and without m_mutex. It may run once more just after RemoveWaker, so it
  // must own what it uses.
  uint64_t AddWaker(std::function<void()> wake);
  void RemoveWaker(uint64_t id);

 protected:
  // True when a wait is satisfied right now. An object whose waits take the signal (an
  // auto-reset event) takes it here. Called with m_mutex held.
  virtual bool TryAcquireLocked() = 0;

  // Call after the state TryAcquireLocked looks at changed, with m_mutex released.
  void SignalChanged();

  std::mutex m_mutex;  // guards the state of each derived object

 private:
  struct Waker {
    uint64_t id;
    std::shared_ptr<const std::function<void()>> wake;
  };

  Condition m_changed;  // waited on with m_mutex
  // --- The following fields are guarded by m_mutex.
  std::vector<Waker> m_wakers;
  uint64_t m_nextWaker = 0;
};

}  // namespace plat
