#include "platform/core/Clock.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "platform/core/Condition.h"
#include "platform/core/Immortal.h"

namespace plat {

Clock& Clock::Instance() {
  static Immortal<Clock> instance;
  return instance.value;
}

uint64_t Clock::SteadyMs() const {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t Clock::NowLocked() const { return m_manual ? m_manualNow : SteadyMs() + m_offset; }

std::chrono::steady_clock::time_point Clock::SteadyDeadlineLocked(uint64_t deadline) const {
  // NowLocked truncates to whole milliseconds, so once the steady clock reaches this point the
  // layer's time has reached the deadline too and the waiter does not park a second time.
  uint64_t steady = deadline > m_offset ? deadline - m_offset : 0;
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(steady));
}

void Clock::ParkLocked(std::unique_lock<std::mutex>& clockLock, CancelToken& self,
                       std::optional<uint64_t> deadline, std::unique_lock<std::mutex>& released) {
  assert(!self.m_parked && "a thread can be parked in one wait only");
  self.m_wakePending = false;
  self.m_parked = true;
  self.m_deadline = deadline;
  m_parked.push_back(&self);
  m_parkChanged.notify_all();
  JumpIfAllKnownParkedLocked();
  released.unlock();

  auto woken = [&self] { return self.m_wakePending; };
  if (!m_manual && deadline) {
    self.m_wake.wait_until(clockLock, SteadyDeadlineLocked(*deadline), woken);
  } else {
    // On the manual clock nothing but a wake ends the wait: advances and jumps wake the waits
    // they make due. A switch between the clocks wakes every parked wait so it parks afresh.
    self.m_wake.wait(clockLock, woken);
  }
  UnparkLocked(self);
}

void Clock::UnparkLocked(CancelToken& token) {
  if (!token.m_parked) return;
  m_parked.erase(std::find(m_parked.begin(), m_parked.end(), &token));
  token.m_parked = false;
  token.m_deadline.reset();
}

void Clock::WakeLocked(CancelToken& token) {
  token.m_wakePending = true;
  // Unparked here, by the waker, rather than when the thread gets to run again: until then the
  // thread must already count as running, or the clock could jump while it is on its way.
  UnparkLocked(token);
  token.m_wake.notify_one();
}

void Clock::WakeDueLocked() {
  uint64_t now = NowLocked();
  std::vector<CancelToken*> due;
  for (CancelToken* token : m_parked) {
    if (token->m_deadline && *token->m_deadline <= now) due.push_back(token);
  }
  for (CancelToken* token : due) WakeLocked(*token);
}

void Clock::WakeAllParkedLocked() {
  std::vector<CancelToken*> all = m_parked;
  for (CancelToken* token : all) WakeLocked(*token);
}

void Clock::JumpIfAllKnownParkedLocked() {
  if (!m_manual) return;
  std::optional<uint64_t> earliest;
  for (const auto& known : m_known) {
    if (!known->m_parked) return;
    const std::optional<uint64_t>& deadline = known->m_deadline;
    if (deadline && (!earliest || *deadline < *earliest)) earliest = deadline;
  }
  // Without a deadline among the known waits nothing would ever end them: a real deadlock, left
  // to hang so the test's watchdog reports it. The target is a known thread's deadline, never an
  // earlier one of a thread the test does not know: waking only such a thread would leave every
  // known thread parked with nobody left to make the next jump. Those earlier waits end with it.
  if (!earliest) return;
  m_manualNow = std::max(m_manualNow, *earliest);
  WakeDueLocked();
}

void Clock::InstallManual() {
  std::shared_ptr<CancelToken> installer = CurrentCancelToken();
  auto lock = Lock();
  assert(!m_manual && "the manual clock is installed already");
  if (m_manual) return;
  m_manualNow = SteadyMs() + m_offset;
  m_manual = true;
  m_installer = installer;
  AddKnownLocked(std::move(installer));
  WakeAllParkedLocked();
}

void Clock::UninstallManual() {
  // Declared before the lock, so the references they may hold last go after it is released.
  std::shared_ptr<CancelToken> installer;
  std::shared_ptr<CancelToken> released;
  auto lock = Lock();
  assert(m_manual && "UninstallManualClock without InstallManualClock");
  if (!m_manual) return;
  uint64_t steady = SteadyMs();
  if (m_manualNow > steady + m_offset) m_offset = m_manualNow - steady;
  m_manual = false;
  installer = std::move(m_installer);
  released = RemoveKnownLocked(*installer);
  WakeAllParkedLocked();
}

bool Clock::IsManual() {
  auto lock = Lock();
  return m_manual;
}

void Clock::Advance(uint64_t ms) {
  auto lock = Lock();
  assert(m_manual && "AdvanceClock needs the manual clock installed");
  if (!m_manual) return;
  m_manualNow += ms;
  WakeDueLocked();
}

void Clock::AddKnownLocked(std::shared_ptr<CancelToken> token) {
  if (token->m_knownCount++ == 0) m_known.push_back(std::move(token));
}

std::shared_ptr<CancelToken> Clock::RemoveKnownLocked(CancelToken& token) {
  assert(token.m_knownCount > 0 && "a thread left the known set without joining it");
  if (--token.m_knownCount > 0) return nullptr;
  auto it = std::find_if(m_known.begin(), m_known.end(), [&](const auto& k) { return k.get() == &token; });
  std::shared_ptr<CancelToken> removed = std::move(*it);
  m_known.erase(it);
  return removed;
}

void Clock::AddKnown(std::shared_ptr<CancelToken> token) {
  auto lock = Lock();
  AddKnownLocked(std::move(token));
}

void Clock::RemoveKnown(CancelToken& token) {
  // The last reference may go with the registration; declared before the lock, it is dropped
  // after the mutex is released.
  std::shared_ptr<CancelToken> released;
  auto lock = Lock();
  released = RemoveKnownLocked(token);
  // One thread fewer to wait for: the others may all be parked now.
  JumpIfAllKnownParkedLocked();
}

void Clock::WaitUntilParked(const CancelToken& token) {
  auto lock = Lock();
  m_parkChanged.wait(lock, [&] { return token.m_parked; });
}

uint64_t NowMs() {
  Clock& clock = Clock::Instance();
  auto lock = clock.Lock();
  return clock.NowLocked();
}

std::optional<uint64_t> DeadlineAfter(DWORD ms) {
  if (ms == INFINITE) return std::nullopt;
  return NowMs() + ms;
}

}  // namespace plat

DWORD GetTickCount() { return static_cast<DWORD>(plat::NowMs()); }

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::mutex mutex;
  plat::Condition never;
  std::unique_lock<std::mutex> lock(mutex);
  plat::BlockUntil(lock, never, plat::DeadlineAfter(ms), [] { return false; });
}
