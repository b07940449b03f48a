// Events, the blocking primitive under every wait, and the recursive critical section.
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/Clock.h"
#include "platform/core/Condition.h"
#include "platform/core/Events.h"
#include "platform/core/ManualClock.h"

// The section's tests take it recursively and unlock it from threads that do not hold it, on
// purpose; the lock analysis would call each of those a fault.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wthread-safety-analysis"
#endif

namespace {

using coretest::TestThread;
using SyncTest = coretest::WatchedTest;

TEST_F(SyncTest, EventStatesOnOneThread) {
  struct Case {
    const char* name;
    BOOL manualReset;
    BOOL initial;
    DWORD firstWait;   // WaitForSingleObject(event, 0) right after creation
    DWORD secondWait;  // and once more
  };
  const Case cases[] = {
      {"manual, set", TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, clear", TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, set", FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"auto, clear", FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE event = CreateEvent(nullptr, c.manualReset, c.initial, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.firstWait);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
    // Setting twice is one signal; resetting takes it back.
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.manualReset ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
  }
}

// Several workers wait with a time-out on one event that is set once. On the manual clock the
// waits that get nothing end by the jump, so the count of releases is exact, not a race.
TEST_F(SyncTest, OneSetReleasesOneWaiterOfAnAutoEventAndAllOfAManualOne) {
  constexpr int kWaiters = 4;
  for (BOOL manualReset : {FALSE, TRUE}) {
    SCOPED_TRACE(manualReset ? "manual reset" : "auto reset");
    plat::ScopedManualClock manual;
    uint64_t start = plat::NowMs();
    HANDLE event = CreateEventA(nullptr, manualReset, FALSE, nullptr);
    std::atomic<int> released{0};
    std::atomic<int> timedOut{0};
    {
      std::vector<std::unique_ptr<TestThread>> waiters;
      for (int i = 0; i < kWaiters; ++i) {
        waiters.push_back(std::make_unique<TestThread>([&] {
          DWORD result = WaitForSingleObject(event, 1000);
          if (result == WAIT_OBJECT_0) ++released;
          if (result == WAIT_TIMEOUT) ++timedOut;
          return 0u;
        }));
      }
      for (auto& waiter : waiters) plat::WaitUntilParked(waiter->Token());
      SetEvent(event);
    }
    EXPECT_EQ(released.load(), manualReset ? kWaiters : 1);
    EXPECT_EQ(timedOut.load(), manualReset ? 0 : kWaiters - 1);
    EXPECT_EQ(plat::NowMs(), start + (manualReset ? 0 : 1000));
    CloseHandle(event);
  }
}

// A queue of the kind the window layer builds on BlockUntil: its own mutex and condition, items
// pushed from one thread and taken on another. Two queues bounce a counter back and forth; a
// single lost wake-up would stop the game and trip the watchdog.
class CounterQueue {
 public:
  void Push(int value) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_items.push_back(value);
    }
    m_changed.NotifyAll();
  }
  plat::WaitOutcome Pop(std::optional<uint64_t> deadline, int* value) {
    std::unique_lock<std::mutex> lock(m_mutex);
    plat::WaitOutcome outcome = plat::BlockUntil(lock, m_changed, deadline, [this] { return !m_items.empty(); });
    if (outcome == plat::WaitOutcome::Ready) {
      *value = m_items.front();
      m_items.pop_front();
    }
    return outcome;
  }

 private:
  std::mutex m_mutex;
  plat::Condition m_changed;  // waited on with m_mutex
  std::deque<int> m_items;    // guarded by m_mutex
};

TEST_F(SyncTest, BlockUntilLosesNoWakeUpBetweenTwoThreads) {
  constexpr int kRounds = 2000;
  CounterQueue ping;
  CounterQueue pong;
  TestThread partner([&] {
    int value = 0;
    while (ping.Pop(std::nullopt, &value) == plat::WaitOutcome::Ready && value < kRounds) pong.Push(value + 1);
    return static_cast<DWORD>(value);
  });
  int value = 0;
  ping.Push(0);
  while (value < kRounds - 1) {
    ASSERT_EQ(pong.Pop(plat::DeadlineAfter(60'000), &value), plat::WaitOutcome::Ready);
    ping.Push(value + 1);
  }
  ASSERT_EQ(WaitForSingleObject(partner.Handle(), INFINITE), WAIT_OBJECT_0);
  DWORD last = 0;
  GetExitCodeThread(partner.Handle(), &last);
  EXPECT_EQ(last, static_cast<DWORD>(kRounds));
}

TEST_F(SyncTest, BlockUntilReportsEachOfItsReasons) {
  plat::ScopedManualClock manual;
  CounterQueue queue;
  int value = 0;
  // Already ready: no wait at all, even with a deadline that has passed.
  queue.Push(9);
  EXPECT_EQ(queue.Pop(plat::NowMs(), &value), plat::WaitOutcome::Ready);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(queue.Pop(plat::NowMs(), &value), plat::WaitOutcome::TimedOut);
  // The main thread is the only known one: its own timed wait ends by the jump.
  uint64_t start = plat::NowMs();
  EXPECT_EQ(queue.Pop(start + 40, &value), plat::WaitOutcome::TimedOut);
  EXPECT_EQ(plat::NowMs(), start + 40);
  // An item arriving from another thread before the deadline.
  TestThread pusher([&] {
    queue.Push(3);
    return 0u;
  });
  EXPECT_EQ(queue.Pop(std::nullopt, &value), plat::WaitOutcome::Ready);
  EXPECT_EQ(value, 3);
}

TEST_F(SyncTest, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
  CCriticalSection section;
  ASSERT_TRUE(section.Lock());
  ASSERT_TRUE(section.Lock());
  std::atomic<bool> trying{false};
  std::atomic<bool> entered{false};
  std::atomic<BOOL> foreignUnlock{TRUE};
  TestThread other([&] {
    foreignUnlock = section.Unlock();
    trying = true;
    section.Lock();
    section.Lock();
    entered = true;
    section.Unlock();
    section.Unlock();
    return 0u;
  });
  while (!trying) std::this_thread::yield();
  EXPECT_FALSE(foreignUnlock.load());
  EXPECT_TRUE(section.Unlock());
  // Still held once: give the other thread a real chance to get in if the count were wrong.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  EXPECT_TRUE(section.Unlock());
  EXPECT_EQ(WaitForSingleObject(other.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(entered.load());
  // Balanced on both threads: the section is free again, and one unlock too many fails.
  EXPECT_TRUE(section.Lock());
  EXPECT_TRUE(section.Unlock());
  EXPECT_FALSE(section.Unlock());
}

}  // namespace
