#pragma once
// The base of every object a HANDLE can name: threads, events, and the processes of the os layer.
// An object guards its own state with m_mutex and says through TryAcquireLocked when a wait on it
// is satisfied. Objects are shared: the handle table holds one reference per open handle, a
// running thread holds its own, and a waiter holds one while it waits.
#include <mutex>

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

 protected:
  // True when a wait is satisfied right now. An object whose waits take the signal (an
  // auto-reset event) takes it here. Called with m_mutex held.
  virtual bool TryAcquireLocked() = 0;

  // Call after the state TryAcquireLocked looks at changed (under m_mutex, or after releasing it).
  void SignalChanged() { m_changed.NotifyAll(); }

  std::mutex m_mutex;  // guards the state of each derived object

 private:
  Condition m_changed;  // waited on with m_mutex
};

}  // namespace plat
