// Threads and handles: exit codes, ids, closing handles early, bad handles, and ending a worker
// by cancellation.
#include <atomic>
#include <mutex>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Condition.h"
#include "platform/core/Events.h"
#include "platform/core/ManualClock.h"

namespace {

using coretest::TestThread;
using ThreadsTest = coretest::WatchedTest;

TEST_F(ThreadsTest, ExitCodeIsStillActiveUntilTheRoutineReturnsAndThenItsResult) {
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> idInside{0};
  TestThread worker([&] {
    idInside = GetCurrentThreadId();
    WaitForSingleObject(go, INFINITE);
    return 1234u;
  });
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(worker.Handle(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), 0), WAIT_TIMEOUT);

  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(worker.Handle(), &code));
  EXPECT_EQ(code, 1234u);
  // An ended thread satisfies every later wait at once.
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(idInside.load(), worker.Id());
  EXPECT_NE(worker.Id(), GetCurrentThreadId());
  EXPECT_NE(GetCurrentThreadId(), 0u);
  CloseHandle(go);
}

DWORD SignalAndReturn(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE*>(parameter)[0], INFINITE);
  SetEvent(static_cast<HANDLE*>(parameter)[1]);
  return 0;
}

// The thread keeps its own object: closing its only handle at once neither stops it nor frees
// anything under it (the sanitizer builds check the latter).
TEST_F(ThreadsTest, ClosingTheHandleEarlyLeavesTheThreadRunning) {
  HANDLE events[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, &SignalAndReturn, events, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForSingleObject(events[1], INFINITE), WAIT_OBJECT_0);
  CloseHandle(events[0]);
  CloseHandle(events[1]);
}

DWORD ReturnZero(LPVOID) { return 0; }

TEST_F(ThreadsTest, BadHandlesAndArgumentsFailCleanly) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, &ReturnZero, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  HANDLE closed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(closed));
  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777));
  DWORD code = 0;

  for (HANDLE bad : {static_cast<HANDLE>(nullptr), bogus, closed}) {
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_FALSE(ResetEvent(bad));
    EXPECT_FALSE(GetExitCodeThread(bad, &code));
    EXPECT_FALSE(TerminateThread(bad, 1));
  }
  // A handle of the wrong kind.
  EXPECT_FALSE(SetEvent(thread));
  EXPECT_FALSE(ResetEvent(thread));
  EXPECT_FALSE(GetExitCodeThread(event, &code));
  EXPECT_FALSE(TerminateThread(event, 1));
  EXPECT_FALSE(GetExitCodeThread(thread, nullptr));

  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateThread(nullptr, 0, &ReturnZero, nullptr, 0x4 /* suspended */, nullptr), nullptr);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "Global\\named"), nullptr);

  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_TRUE(CloseHandle(event));
}

TEST_F(ThreadsTest, ManyThreadsStartWaitAndCloseConcurrently) {
  constexpr int kThreads = 16;
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> ran{0};
  std::vector<std::unique_ptr<TestThread>> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.push_back(std::make_unique<TestThread>([&, i] {
      WaitForSingleObject(go, INFINITE);
      ++ran;
      return static_cast<DWORD>(i);
    }));
  }
  SetEvent(go);
  for (int i = 0; i < kThreads; ++i) {
    DWORD code = 0;
    EXPECT_EQ(WaitForSingleObject(threads[i]->Handle(), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(threads[i]->Handle(), &code));
    EXPECT_EQ(code, static_cast<DWORD>(i));
  }
  threads.clear();
  EXPECT_EQ(ran.load(), kThreads);
  CloseHandle(go);
}

// Every kind of clock-aware wait a worker can be in when it is ended: the first ends with the
// cancellation, and every later one returns at once the same way.
enum class FirstWait { Sleep, EventForever, EventTimed, BlockUntil };

struct CancelCase {
  const char* name;
  FirstWait wait;
  bool parkedFirst;  // ended while in the wait, or before it even got there
};

TEST_F(ThreadsTest, TerminateThreadEndsTheWorkersWaitsAndSetsItsExitCode) {
  const CancelCase cases[] = {
      {"sleep", FirstWait::Sleep, true},
      {"event forever", FirstWait::EventForever, true},
      {"event timed", FirstWait::EventTimed, true},
      {"BlockUntil", FirstWait::BlockUntil, true},
      {"before its first wait", FirstWait::EventForever, false},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> firstEnded{false};
    std::atomic<bool> sawCancelled{false};
    std::atomic<DWORD> eventResult{0};
    std::atomic<DWORD> laterEventResult{0};
    std::atomic<int> laterBlockResult{-1};
    {
      TestThread worker([&] {
        if (!c.parkedFirst) {
          // Held back outside the clock, so the cancellation lands before the first wait.
          while (!plat::CurrentCancelToken()->IsCancelled()) std::this_thread::yield();
        }
        std::mutex mutex;
        plat::Condition condition;
        std::unique_lock<std::mutex> lock(mutex);
        switch (c.wait) {
          case FirstWait::Sleep:
            Sleep(INFINITE);
            break;
          case FirstWait::EventForever:
            eventResult = WaitForSingleObject(never, INFINITE);
            break;
          case FirstWait::EventTimed:
            eventResult = WaitForSingleObject(never, 3'600'000);
            break;
          case FirstWait::BlockUntil:
            plat::BlockUntil(lock, condition, std::nullopt, [] { return false; });
            break;
        }
        firstEnded = true;
        sawCancelled = plat::IsCurrentThreadCancelled();
        Sleep(INFINITE);
        // Even a signalled object gives a cancelled thread nothing more.
        SetEvent(never);
        laterEventResult = WaitForSingleObject(never, INFINITE);
        laterBlockResult = static_cast<int>(plat::BlockUntil(lock, condition, std::nullopt, [] { return false; }));
        return 7u;
      });
      if (c.parkedFirst) plat::WaitUntilParked(worker.Token());
      EXPECT_TRUE(TerminateThread(worker.Handle(), 42));
      EXPECT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
      DWORD code = 0;
      EXPECT_TRUE(GetExitCodeThread(worker.Handle(), &code));
      EXPECT_EQ(code, 42u);
      // A second termination after the end changes nothing.
      EXPECT_TRUE(TerminateThread(worker.Handle(), 99));
      EXPECT_TRUE(GetExitCodeThread(worker.Handle(), &code));
      EXPECT_EQ(code, 42u);
    }
    EXPECT_TRUE(firstEnded.load());
    EXPECT_TRUE(sawCancelled.load());
    if (c.wait == FirstWait::EventForever || c.wait == FirstWait::EventTimed) {
      EXPECT_EQ(eventResult.load(), WAIT_ABANDONED);
    }
    EXPECT_EQ(laterEventResult.load(), WAIT_ABANDONED);
    EXPECT_EQ(laterBlockResult.load(), static_cast<int>(plat::WaitOutcome::Cancelled));
    CloseHandle(never);
  }
}

TEST_F(ThreadsTest, TerminatingAnEndedThreadKeepsItsOwnExitCode) {
  TestThread worker([] { return 5u; });
  ASSERT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(TerminateThread(worker.Handle(), 42));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(worker.Handle(), &code));
  EXPECT_EQ(code, 5u);
}

// Another thread closes the handle of the event a worker waits on: the object stays alive under
// the wait, and ending the worker still works.
TEST_F(ThreadsTest, ClosingAHandleSomeoneWaitsOnIsSafe) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> result{0};
  TestThread worker([&] {
    result = WaitForSingleObject(event, INFINITE);
    return 0u;
  });
  plat::WaitUntilParked(worker.Token());
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(SetEvent(event));
  EXPECT_TRUE(TerminateThread(worker.Handle(), 0));
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(result.load(), WAIT_ABANDONED);
}

// On the manual clock a cancelled worker's sleeps end with the cancellation, not with a jump to
// their deadlines: the clock does not move.
TEST_F(ThreadsTest, ACancelledWorkerOnTheManualClockFinishesWithoutTimeMoving) {
  plat::ScopedManualClock manual;
  uint64_t start = plat::NowMs();
  TestThread worker([] {
    Sleep(5000);
    Sleep(5000);
    return 0u;
  });
  plat::WaitUntilParked(worker.Token());
  TerminateThread(worker.Handle(), 0);
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(plat::NowMs(), start);
}

}  // namespace
