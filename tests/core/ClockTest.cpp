// The layer's clock: the manual clock and its advances, the jump when every known thread waits,
// and the steady clock underneath.
#include <atomic>
#include <future>
#include <thread>

#include "core/CoreTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Events.h"
#include "platform/core/ManualClock.h"

namespace {

using coretest::TestThread;
using ClockTest = coretest::WatchedTest;

TEST_F(ClockTest, ManualClockMovesOnlyWhenAdvancedAndTimeGoesOnAfterIt) {
  uint64_t manualEnd = 0;
  {
    plat::ScopedManualClock manual;
    EXPECT_TRUE(plat::IsManualClockInstalled());
    uint64_t start = plat::NowMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(plat::NowMs(), start);
    plat::AdvanceClock(250);
    EXPECT_EQ(plat::NowMs(), start + 250);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start + 250));
    // Far more than has passed for real: the steady clock must not fall behind it afterwards.
    plat::AdvanceClock(3'600'000);
    manualEnd = plat::NowMs();
  }
  EXPECT_FALSE(plat::IsManualClockInstalled());
  EXPECT_GE(plat::NowMs(), manualEnd);
}

TEST_F(ClockTest, AdvanceWakesSleepsAndTimedWaitsAtTheirDeadline) {
  plat::ScopedManualClock manual;
  uint64_t start = plat::NowMs();
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Each worker reports the time it woke at; the main thread takes the report outside the clock,
  // so it keeps counting as running and only its advances move the time.
  std::promise<uint64_t> slept;
  std::promise<std::pair<DWORD, uint64_t>> waited;
  auto sleptAt = slept.get_future();
  auto waitedAt = waited.get_future();
  TestThread sleeper([&] {
    Sleep(1000);
    slept.set_value(plat::NowMs());
    return 0u;
  });
  TestThread waiter([&] {
    DWORD result = WaitForSingleObject(never, 600);
    waited.set_value({result, plat::NowMs()});
    return 0u;
  });
  plat::WaitUntilParked(sleeper.Token());
  plat::WaitUntilParked(waiter.Token());
  for (int step = 0; step < 6; ++step) plat::AdvanceClock(100);
  EXPECT_EQ(waitedAt.get(), std::make_pair(WAIT_TIMEOUT, start + 600));
  plat::AdvanceClock(399);
  plat::AdvanceClock(1);
  EXPECT_EQ(sleptAt.get(), start + 1000);
  CloseHandle(never);
}

TEST_F(ClockTest, JumpsToTheEarliestDeadlineWhenEveryKnownThreadWaits) {
  plat::ScopedManualClock manual;
  DWORD start = GetTickCount();
  std::atomic<uint64_t> shortWoke{0};
  TestThread longSleeper([] {
    Sleep(5000);
    return 0u;
  });
  TestThread shortSleeper([&] {
    Sleep(1500);
    shortWoke = GetTickCount();
    return 0u;
  });
  // The main thread's own timed wait is a deadline too and comes first.
  EXPECT_EQ(WaitForSingleObject(longSleeper.Handle(), 200), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 200u);
  EXPECT_EQ(WaitForSingleObject(longSleeper.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount() - start, 5000u);
  EXPECT_EQ(WaitForSingleObject(shortSleeper.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(shortWoke.load() - start, 1500u);
}

// A known thread that is not parked in a clock-aware wait holds the jump back, whether the layer
// started it or it registered itself; the waiting main thread must get the event, not a time-out.
TEST_F(ClockTest, AKnownThreadThatRunsHoldsTheJumpBack) {
  enum class Kind { StartedByLayer, RegisteredItself };
  for (Kind kind : {Kind::StartedByLayer, Kind::RegisteredItself}) {
    SCOPED_TRACE(kind == Kind::StartedByLayer ? "started by the layer" : "registered itself");
    plat::ScopedManualClock manual;
    uint64_t start = plat::NowMs();
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::shared_ptr<plat::CancelToken> mainToken = plat::CurrentCancelToken();
    std::atomic<uint64_t> seen{0};
    auto helper = [&] {
      plat::WaitUntilParked(*mainToken);
      seen = plat::NowMs();
      SetEvent(event);
    };
    if (kind == Kind::StartedByLayer) {
      TestThread worker([&] {
        helper();
        return 0u;
      });
      EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
    } else {
      std::promise<void> registered;
      std::thread worker([&] {
        plat::ScopedKnownThread known;
        registered.set_value();
        helper();
      });
      registered.get_future().wait();
      EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
      worker.join();
    }
    EXPECT_EQ(seen.load(), start);
    CloseHandle(event);
  }
}

// Threads the test does not know neither hold the jump back (one that runs) nor steer it (one
// parked with an earlier deadline is woken on the way to the known thread's deadline).
TEST_F(ClockTest, ThreadsTheTestDoesNotKnowNeitherHoldNorSteerTheJump) {
  plat::ScopedManualClock manual;
  uint64_t start = plat::NowMs();
  std::promise<void> release;
  std::thread running([future = release.get_future()]() mutable { future.wait(); });
  std::promise<std::shared_ptr<plat::CancelToken>> sleeperToken;
  auto sleeperTokenFuture = sleeperToken.get_future();
  std::atomic<uint64_t> sleeperWoke{0};
  std::thread sleeper([&] {
    sleeperToken.set_value(plat::CurrentCancelToken());
    Sleep(300);
    sleeperWoke = plat::NowMs();
  });
  plat::WaitUntilParked(*sleeperTokenFuture.get());
  Sleep(750);
  EXPECT_EQ(plat::NowMs(), start + 750);
  sleeper.join();
  EXPECT_EQ(sleeperWoke.load(), start + 750);
  release.set_value();
  running.join();
}

// With no deadline among the known waits there is nothing to jump to: the clock stands still
// until someone else ends a wait, here a thread the test does not know cancelling the sleeper.
TEST_F(ClockTest, WaitsWithoutDeadlineNeverMoveTheClock) {
  plat::ScopedManualClock manual;
  uint64_t start = plat::NowMs();
  std::shared_ptr<plat::CancelToken> mainToken = plat::CurrentCancelToken();
  TestThread sleeper([] {
    Sleep(INFINITE);
    return 0u;
  });
  std::atomic<uint64_t> seen{0};
  std::thread rescuer([&] {
    plat::WaitUntilParked(sleeper.Token());
    plat::WaitUntilParked(*mainToken);
    seen = plat::NowMs();
    TerminateThread(sleeper.Handle(), 3);
  });
  EXPECT_EQ(WaitForSingleObject(sleeper.Handle(), INFINITE), WAIT_OBJECT_0);
  rescuer.join();
  EXPECT_EQ(seen.load(), start);
  EXPECT_EQ(plat::NowMs(), start);
}

TEST_F(ClockTest, SteadyClockTimesOutRealWaitsAndNeverGoesBack) {
  ASSERT_FALSE(plat::IsManualClockInstalled());
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  uint64_t before = plat::NowMs();
  EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
  EXPECT_GE(plat::NowMs(), before + 20);
  Sleep(0);
  Sleep(2);
  EXPECT_GE(plat::NowMs(), before + 22);

  // A real timed wait that is cut short by the event.
  TestThread setter([&] {
    Sleep(5);
    SetEvent(event);
    return 0u;
  });
  EXPECT_EQ(WaitForSingleObject(event, 60'000), WAIT_OBJECT_0);
  CloseHandle(event);
}

// A wait that began on the steady clock continues on the manual one once it is installed, and
// the jump ends it at its own deadline.
TEST_F(ClockTest, WaitsInProgressFollowTheClockBeingSwapped) {
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::promise<uint64_t> deadline;
  auto deadlineFuture = deadline.get_future();
  std::atomic<DWORD> result{WAIT_FAILED};
  std::atomic<uint64_t> endedAt{0};
  TestThread waiter([&] {
    deadline.set_value(plat::NowMs() + 3'600'000);
    result = WaitForSingleObject(never, 3'600'000);
    endedAt = plat::NowMs();
    return 0u;
  });
  uint64_t expected = deadlineFuture.get();
  plat::WaitUntilParked(waiter.Token());
  {
    plat::ScopedManualClock manual;
    EXPECT_EQ(WaitForSingleObject(waiter.Handle(), INFINITE), WAIT_OBJECT_0);
  }
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
  // The wait took its deadline a moment after the waiter read the time, so it ends at or just
  // after `expected`, and not when the manual clock took over.
  EXPECT_GE(endedAt.load(), expected);
  CloseHandle(never);
}

}  // namespace
