#pragma once
// The class library's critical section. It is recursive, as the platform's critical sections are:
// a modal loop inside a locked section may take it again on the same thread. Each Lock needs one
// Unlock by the same thread; Unlock by a thread that does not hold the section fails and changes
// nothing. Waiting for the section is not a clock-aware wait, so it is not cancellable.
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/ThreadSafety.h"
#include "platform/core/Types.h"

class CAPABILITY("mutex") CCriticalSection {
 public:
  CCriticalSection() = default;
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  BOOL Lock() ACQUIRE();
  BOOL Unlock() RELEASE();

 private:
  std::recursive_mutex m_mutex;
  // Written only by the thread that holds m_mutex; read by any thread, which can only ever find
  // its own id there if it is the holder.
  std::atomic<std::thread::id> m_owner{};
  int m_depth = 0;  // guarded by m_mutex (a std::recursive_mutex, which the analysis does not know)
};
