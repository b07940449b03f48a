#pragma once
// The layer's one clock. GetTickCount, Sleep, timers and every timed wait read it. In production
// it is the steady clock; a test may install a manual clock (ManualClock.h) that moves only when
// the test advances it or when every known thread is parked in a clock-aware wait.
//
// Clock also keeps the register of parked waits, which is what lets a manual advance, a jump or a
// cancellation wake exactly the waits concerned. Its mutex is the innermost lock of every wait:
// it may be taken while a queue's or an object's mutex is held, never the other way round.
// Every function is safe from any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/CancelToken.h"
#include "platform/core/Types.h"

namespace plat {

// Milliseconds on the layer's clock: 64 bits, never wraps and never goes backwards, also across
// installing and removing the manual clock. GetTickCount is its low 32 bits.
uint64_t NowMs();

// The deadline `ms` from now in NowMs units, or none for INFINITE.
std::optional<uint64_t> DeadlineAfter(DWORD ms);

class Clock {
 public:
  static Clock& Instance();

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_mutex); }
  uint64_t NowLocked() const;

  // Parks `self` (the calling thread's token) until WakeLocked, a cancellation, a manual time that
  // passes `deadline`, or on the steady clock the deadline itself. `released` (the caller's own
  // lock) is unlocked once the thread is registered as parked: every waker needs the clock's mutex,
  // which stays held until the thread sleeps, so no wake-up can fall in between. Returns with the
  // clock's mutex held and `released` unlocked; the caller re-checks what it waits for.
  void ParkLocked(std::unique_lock<std::mutex>& clockLock, CancelToken& self,
                  std::optional<uint64_t> deadline, std::unique_lock<std::mutex>& released);

  // Wakes the token's parked wait; remembered until its next park if it is not parked right now.
  void WakeLocked(CancelToken& token);

  void InstallManual();
  void UninstallManual();
  bool IsManual();
  void Advance(uint64_t ms);

  // Known threads are the ones the test drives: when every one of them is parked, the manual
  // clock jumps. Registrations nest per token.
  void AddKnown(std::shared_ptr<CancelToken> token);
  void RemoveKnown(CancelToken& token);

  void WaitUntilParked(const CancelToken& token);

 private:
  Clock() = default;
  template <typename T>
  friend union Immortal;

  uint64_t SteadyMs() const;
  std::chrono::steady_clock::time_point SteadyDeadlineLocked(uint64_t deadline) const;
  void UnparkLocked(CancelToken& token);
  void WakeDueLocked();
  void WakeAllParkedLocked();
  void JumpIfAllKnownParkedLocked();
  void AddKnownLocked(std::shared_ptr<CancelToken> token);
  std::shared_ptr<CancelToken> RemoveKnownLocked(CancelToken& token);

  std::mutex m_mutex;

  // --- The following fields are guarded by m_mutex.
  bool m_manual = false;
  uint64_t m_manualNow = 0;  // the manual time, while m_manual is set
  uint64_t m_offset = 0;     // added to the steady clock so time continues after a manual spell
  std::shared_ptr<CancelToken> m_installer;         // the thread that installed the manual clock
  std::vector<CancelToken*> m_parked;               // every thread parked in a clock-aware wait
  std::vector<std::shared_ptr<CancelToken>> m_known;
  std::condition_variable m_parkChanged;            // notified whenever a thread parks
};

}  // namespace plat

DWORD GetTickCount();

// Sleeps on the layer's clock. A cancelled thread returns at once; Sleep(0) only yields.
void Sleep(DWORD ms);
