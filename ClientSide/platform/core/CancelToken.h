#pragma once
// A thread's cancellation token. Ending a worker means cancelling its token: every clock-aware
// wait the thread is in wakes, and every later one returns at once, so the thread finishes on its
// own. Any thread may hold a token (shared ownership) and cancel or query it.
//
// The token also carries its thread's slot in the clock (whether it is parked in a clock-aware
// wait, until when, and the condition variable that wakes it), because cancelling is waking that
// wait. Only the clock touches those members, under its mutex.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <optional>

namespace plat {

class Clock;

class CancelToken {
 public:
  CancelToken() = default;
  CancelToken(const CancelToken&) = delete;
  CancelToken& operator=(const CancelToken&) = delete;
  ~CancelToken();

  bool IsCancelled() const { return m_cancelled.load(); }

  // Marks the token cancelled and wakes the wait its thread is parked in, if any. Idempotent.
  void Cancel();

  // Makes `token` the calling thread's token. A thread started by CreateThread adopts the token
  // its creator made, so the creator can cancel it before it has even run.
  static void AdoptForCurrentThread(std::shared_ptr<CancelToken> token);

 private:
  friend class Clock;

  // Set once, never cleared; read without a lock by the thread's own wait loop.
  std::atomic<bool> m_cancelled{false};

  // --- The following fields are guarded by the clock's mutex (Clock::Lock).
  std::condition_variable m_wake;      // waited on with the clock's mutex
  bool m_wakePending = false;          // set by whoever wakes the parked thread
  bool m_parked = false;               // the thread is blocked in a clock-aware wait
  std::optional<uint64_t> m_deadline;  // that wait's deadline, when it has one
  int m_knownCount = 0;                // how often the thread registered as known
};

// The calling thread's token, made on first use for threads the layer did not start.
std::shared_ptr<CancelToken> CurrentCancelToken();

bool IsCurrentThreadCancelled();

}  // namespace plat
