// SendMessage across threads: it waits for the target thread, serves what is sent to the waiting
// thread meanwhile, and ends with 0 when the sender is cancelled or the target goes away. A wait
// for an object that serves sends meanwhile lets a thread that sends before it ends finish.
#include <gmock/gmock.h>

#include <atomic>

#include "platform/core/Clock.h"
#include "platform/core/Events.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Threads.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using namespace uitest;

class CrossThreadSendTest : public WatchedTest {
 protected:
  // Drops what was logged before the test, as the checks compare complete sequences.
  void SetUp() override { ClearLog(); }

  // Handles what other threads have sent, without waiting for anything.
  static void ServeSent() {
    // Peeking delivers waiting sent messages to their window procedures before it looks at the
    // queue. PM_NOREMOVE leaves posted messages where they are, and the retrieved message is not
    // used.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
};

TEST_F(CrossThreadSendTest, TheSenderWaitsForTheTargetThreadAndGetsItsResult) {
  WindowGuard target(MakeWindow(WindowRecipe("target").Style(WS_POPUP).Handle(
      [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return static_cast<LRESULT>(w * 2);
        return std::nullopt;
      })));
  std::atomic<bool> returned{false};
  TestThread sender([&] {
    LRESULT result = SendMessageA(target, WM_USER, 21, 0);
    returned = true;
    return static_cast<DWORD>(result);
  });
  // Without this, the check below could pass merely because the sender had not started, and
  // ServeSent could come too early to answer it, leaving the infinite wait stuck.
  plat::WaitUntilParked(sender.Token());
  EXPECT_FALSE(returned.load()) << "the send must wait for the target thread to handle it";
  ServeSent();
  // A plain wait is enough, since the send has been answered by now. The thread's exit code
  // carries the answer, 21 * 2 = 42.
  ASSERT_EQ(WaitForSingleObject(sender.Handle(), INFINITE), WAIT_OBJECT_0);
  DWORD result = 0;
  GetExitCodeThread(sender.Handle(), &result);
  EXPECT_EQ(result, 42u);
  std::vector<Logged> log = TakeLog();
  ASSERT_THAT(Sequence(log, {WM_USER}), ElementsAre("target WM_USER"));
  // The handler ran on the thread that owns the window, not on the one that sent.
  EXPECT_EQ(log.back().thread, GetCurrentThreadId());
}

TEST_F(CrossThreadSendTest, AWaitingSenderServesWhatIsSentToIt) {
  WindowGuard mine(MakeWindow(WindowRecipe("mine").Style(WS_POPUP).Handle(
      [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 1) return 10;
        return std::nullopt;
      })));
  // A plain handle for the other thread's handler to capture by value; the guard stays here.
  HWND back = mine;
  WindowThread other(WindowRecipe("other").Style(WS_POPUP).Handle(
      [back](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Sends back to the thread that is waiting for this very message.
        if (m == WM_USER) return SendMessageA(back, WM_USER + 1, 0, 0) + 1;
        return std::nullopt;
      }));
  // The handler of "other" sends to "mine", which belongs to this waiting thread. This send must
  // serve that one, or both threads would wait for each other. The inner answer 10 plus 1 gives
  // 11.
  EXPECT_EQ(SendMessageA(other.Window(), WM_USER, 0, 0), 11);
  std::vector<Logged> log = TakeLog();
  // "other" comes first because a message is logged before its handler runs, and the send back
  // happens inside that handler.
  EXPECT_THAT(Sequence(log, {WM_USER, WM_USER + 1}), ElementsAre("other WM_USER", "mine WM_USER+1"));
}

TEST_F(CrossThreadSendTest, ACancelledSendersSendsEndWithZeroAndNeverArrive) {
  WindowGuard target(MakeWindow(WindowRecipe("target").Style(WS_POPUP).Handle(
      [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return 5; })));
  // The start value -1 differs both from the handler's 5 and from the expected 0, so a 0 shows
  // that the send returned without an answer.
  std::atomic<LRESULT> first{-1};
  std::atomic<LRESULT> second{-1};
  TestThread sender([&] {
    first = SendMessageA(target, WM_USER, 0, 0);
    second = SendMessageA(target, WM_USER + 1, 0, 0);
    return 0u;
  });
  plat::WaitUntilParked(sender.Token());
  // Asked for only once the first send is waiting. The thread is cancelled, not stopped on the
  // spot: its function runs on to the second send and returns normally.
  ASSERT_TRUE(TerminateThread(sender.Handle(), 99));
  // The thread ends on its own: its send gives up, and the next one does not wait at all.
  ASSERT_EQ(WaitForSingleObject(sender.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(first.load(), 0);
  EXPECT_EQ(second.load(), 0);
  // Gives this thread the chance to handle anything left over. The empty log then shows that the
  // abandoned send was withdrawn too.
  PumpPending();
  EXPECT_THAT(Sequence(TakeLog(), {WM_USER, WM_USER + 1}), ElementsAre());
}

TEST_F(CrossThreadSendTest, ASendEndsWithZeroWhenTheTargetGoesFirst) {
  // The token of the test's own thread, which the owner thread watches to learn when this one is
  // waiting.
  std::shared_ptr<plat::CancelToken> me = plat::CurrentCancelToken();
  struct Case {
    const char* what;
    bool destroyWindow;  // else the thread just ends
  };
  for (const Case& c : {Case{"window destroyed", true}, Case{"thread ended", false}}) {
    SCOPED_TRACE(c.what);
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Written by the owner thread before it sets the event and read here only after the wait, so
    // the event keeps the two accesses in order.
    HWND window = nullptr;
    TestThread owner([&] {
      window = MakeWindow(WindowRecipe("leaving").Style(WS_POPUP));
      SetEvent(created);
      // Goes only once the send below waits for this thread.
      plat::WaitUntilParked(*me);
      if (c.destroyWindow) DestroyWindow(window);
      return 0u;
    });
    WaitForSingleObject(created, INFINITE);
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    // The owner thread never retrieves messages, so WM_USER must not have reached the window in
    // either case.
    EXPECT_THAT(Sequence(TakeLog(), {WM_USER}), ElementsAre());
    CloseHandle(created);
  }
}

TEST_F(CrossThreadSendTest, SendsFromManyThreadsAllGetTheirAnswers) {
  WindowGuard target(MakeWindow(WindowRecipe("target").Style(WS_POPUP).Handle(
      [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return static_cast<LRESULT>(w + 1000);
        return std::nullopt;
      })));
  constexpr int kSenders = 4;
  constexpr int kSends = 50;
  std::atomic<int> wrong{0};
  std::atomic<int> finished{0};
  std::vector<std::unique_ptr<TestThread>> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.push_back(std::make_unique<TestThread>([&, s] {
      for (int i = 0; i < kSends; ++i) {
        // A different value for each send, from 0 to 199, so an answer given to the wrong sender
        // shows up. Sender 2 in round 7 sends 107 and must get 1107.
        WPARAM value = static_cast<WPARAM>(s * kSends + i);
        if (SendMessageA(target, WM_USER, value, 0) != static_cast<LRESULT>(value + 1000)) ++wrong;
      }
      ++finished;
      // Posted after the count is raised, so the pumping thread gets one more message and can then
      // see the new count.
      PostMessageA(target, WM_NULL, 0, 0);
      return 0u;
    }));
  }
  // This thread owns the target and must keep pumping while the senders run, as they cannot go on
  // without its answers. Each sender raises finished after its last comparison, so wrong is final
  // when the loop ends.
  PumpUntil([&] { return finished.load() == kSenders; });
  senders.clear();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(Sequence(TakeLog(), {WM_USER}).size(), static_cast<size_t>(kSenders * kSends));
}

// The thread sends twice before it ends; a plain wait would never see it end.
TEST_F(CrossThreadSendTest, AWaitServingSendsAnswersTheThreadItWaitsForAndNothingElse) {
  WindowGuard target(MakeWindow(WindowRecipe("target").Style(WS_POPUP).Handle(
      [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return static_cast<LRESULT>(w * 10);
        return std::nullopt;
      })));
  // Posted before the sender starts, so it is already queued throughout the wait and would show in
  // the log if the wait dispatched posts.
  PostMessageA(target, WM_USER + 2, 0, 0);
  TestThread sender([&] {
    return static_cast<DWORD>(SendMessageA(target, WM_USER, 1, 0) + SendMessageA(target, WM_USER, 2, 0));
  });
  // Returns when the thread ends, which takes two answered sends: 1 * 10 + 2 * 10 = 30, the exit
  // code checked below.
  EXPECT_EQ(plat::WaitServingSends(sender.Handle(), INFINITE), WAIT_OBJECT_0);
  DWORD result = 0;
  GetExitCodeThread(sender.Handle(), &result);
  EXPECT_EQ(result, 30u);
  EXPECT_THAT(Sequence(TakeLog(), {WM_USER, WM_USER + 2}), ElementsAre("target WM_USER", "target WM_USER"))
      << "the post waits for the next retrieval";
  PumpPending();
  EXPECT_THAT(Sequence(TakeLog(), {WM_USER + 2}), ElementsAre("target WM_USER+2"));
}

TEST_F(CrossThreadSendTest, AWaitServingSendsEndsAsAPlainWaitDoes) {
  plat::ScopedManualClock clock;
  // Auto-reset and initially unsignalled: the first wait has to time out, and a successful one
  // uses up the signal.
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(plat::WaitServingSends(event, 5000), WAIT_TIMEOUT);
  SetEvent(event);
  EXPECT_EQ(plat::WaitServingSends(event, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the auto-reset signal was taken";
  CloseHandle(event);
  EXPECT_EQ(plat::WaitServingSends(event, 0), WAIT_FAILED) << "a closed handle";
  EXPECT_EQ(plat::WaitServingSends(nullptr, 0), WAIT_FAILED);
}

// The outer wait serves the thread's send, and the handler then waits for that same thread. The
// thread cannot end before the handler returns, so the inner wait can only time out.
TEST_F(CrossThreadSendTest, AWaitForTheThreadWhoseSendIsBeingHandledEndsAtOnce) {
  plat::ScopedManualClock clock;
  // Set after the thread is created but before the handler can read it: the handler runs on this
  // thread, and only inside the wait below.
  HANDLE sender = nullptr;
  DWORD waited = 0;
  DWORD tookMs = 0;
  WindowGuard target(MakeWindow(WindowRecipe("target").Style(WS_POPUP).Handle(
      [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        // Ticks are compared around the inner wait: its 5000 must time out without using any of
        // the manual clock's time.
        const DWORD start = GetTickCount();
        waited = plat::WaitServingSends(sender, 5000);
        tookMs = GetTickCount() - start;
        return 1;
      })));
  TestThread thread([&] { return static_cast<DWORD>(SendMessageA(target, WM_USER, 0, 0)); });
  sender = thread.Handle();
  // Once the inner wait gives up, the handler returns 1, the send completes and the thread ends,
  // which is what this wait is for.
  ASSERT_EQ(plat::WaitServingSends(sender, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(waited, WAIT_TIMEOUT);
  EXPECT_EQ(tookMs, 0u) << "it waited for a thread that could not end meanwhile";
}

}  // namespace
