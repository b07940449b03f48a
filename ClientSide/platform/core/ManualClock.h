#pragma once
// Test control of the layer's clock. Installed, the clock stands still: it moves when the test
// calls AdvanceClock, and it jumps to the earliest deadline among the known threads' waits once
// every known thread is parked in a clock-aware wait (so a 5000 ms wait takes no real time); the
// jump also ends every other wait whose deadline it passes. Without a deadline among the known
// waits nothing happens, and a real deadlock stays a hang for the test's watchdog.
//
// Known threads: every thread started by CreateThread (from creation until its routine has
// returned, whether or not the manual clock is installed at the time), the thread that installed
// the manual clock, and threads inside a ScopedKnownThread. A known thread that blocks any other
// way (on a mutex, in a system call) counts as running and holds the jump back.
#include <cstdint>
#include <memory>

namespace plat {

class CancelToken;

// One manual clock at a time; installing it twice is a programming error.
void InstallManualClock();
void UninstallManualClock();
bool IsManualClockInstalled();

// Moves the manual time forward and wakes every wait, sleep and timer whose deadline it passes.
void AdvanceClock(uint64_t ms);

// Blocks the caller (outside the clock: the caller counts as running meanwhile) until the token's
// thread is parked in a clock-aware wait. For tests that must know a worker waits before they
// advance the clock or cancel it.
void WaitUntilParked(const CancelToken& token);

class ScopedManualClock {
 public:
  ScopedManualClock() { InstallManualClock(); }
  ~ScopedManualClock() { UninstallManualClock(); }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
};

// Makes the calling thread known for the scope's lifetime. Destroy it on the same thread.
class ScopedKnownThread {
 public:
  ScopedKnownThread();
  ~ScopedKnownThread();
  ScopedKnownThread(const ScopedKnownThread&) = delete;
  ScopedKnownThread& operator=(const ScopedKnownThread&) = delete;

 private:
  std::shared_ptr<CancelToken> m_token;
};

}  // namespace plat
