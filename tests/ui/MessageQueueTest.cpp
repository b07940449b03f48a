// One thread's queue: the order messages come out in, peeking and removing, WM_QUIT, wake-ups
// from other threads, the nesting limit of window procedures and nested loops.
#include <gmock/gmock.h>

#include <atomic>

#include "platform/core/ManualClock.h"
#include "platform/core/Threads.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowProcedure.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using namespace uitest;

// Gives each test a queue with nothing pending and an empty log, because the tests compare whole
// message sequences and also expect peeks to find nothing.
class MessageQueueTest : public WatchedTest {
 protected:
  void SetUp() override {
    PumpPending();
    // Cleared after pumping, since dispatching leftovers can itself add log entries.
    ClearLog();
  }
};

TEST_F(MessageQueueTest, SentComeFirstThenPostedThenInputThenPaintThenTimers) {
  plat::ScopedManualClock clock;
  WindowGuard window(MakeWindow(WindowRecipe("target").Rect(CRect(100, 100, 200, 200)).Handle(
      [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // This value travels back through SendMessageA to the sender thread, becomes its exit code
        // and is compared at the end of the test.
        if (m == WM_USER + 2) return 42;
        return std::nullopt;
      })));
  // Drains what creating the window left behind, so the one WM_PAINT seen later comes from
  // InvalidateRect.
  PumpPending();
  // Everything is waiting before the first retrieval; they were queued in the opposite order.
  ASSERT_NE(SetTimer(window, 7, 100, nullptr), 0u);
  // Moves the manual clock by exactly the timer's period of 100, so the timer is due without any
  // real waiting.
  plat::AdvanceClock(100);
  InvalidateRect(window, nullptr, FALSE);
  Headless().MoveMouse(CPoint(150, 150));
  PostMessageA(window, WM_USER + 1, 0, 0);
  TestThread sender([&] { return static_cast<DWORD>(SendMessageA(window, WM_USER + 2, 0, 0)); });
  // The sender parks inside SendMessageA until this thread retrieves messages. Without this wait
  // the send might arrive after the first GetMessageA and the order would depend on thread timing.
  plat::WaitUntilParked(sender.Token());
  ClearLog();

  std::vector<UINT> retrieved;
  MSG message;
  // Five things are waiting but four retrievals are enough: the sent message goes straight to the
  // window procedure inside GetMessageA and is not returned, so it shows in the log but not in
  // `retrieved`.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    retrieved.push_back(message.message);
    DispatchMessageA(&message);
  }
  EXPECT_THAT(retrieved, ElementsAre(WM_USER + 1, WM_MOUSEMOVE, WM_PAINT, WM_TIMER));
  // The hit test and cursor messages also appear only in the log, just ahead of the mouse move
  // they belong to.
  EXPECT_THAT(Sequence(TakeLog(), {WM_USER + 1, WM_USER + 2, WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT,
                                   WM_TIMER}),
              ElementsAre("target WM_USER+2", "target WM_USER+1", "target WM_NCHITTEST", "target WM_SETCURSOR",
                          "target WM_MOUSEMOVE", "target WM_PAINT", "target WM_TIMER"));
  // The exit code is final only once the thread has ended.
  WaitForSingleObject(sender.Handle(), INFINITE);
  DWORD result = 0;
  GetExitCodeThread(sender.Handle(), &result);
  EXPECT_EQ(result, 42u);
}

TEST_F(MessageQueueTest, TheQueueStatusNamesWaitingInputWithoutHandlingWhatIsSent) {
  WindowGuard window(MakeWindow(WindowRecipe("target").Rect(CRect(100, 100, 200, 200))));
  PumpPending();
  TestThread sender([&] { return static_cast<DWORD>(SendMessageA(window, WM_USER + 2, 0, 0)); });
  plat::WaitUntilParked(sender.Token());
  ClearLog();
  // Zero although a send is waiting, since QS_INPUT covers mouse and keyboard input and not sent
  // messages.
  EXPECT_EQ(GetQueueStatus(QS_INPUT), 0u);
  Headless().MoveMouse(CPoint(150, 150));
  // The high word tells what is in the queue now; the low word tells what arrived since the last
  // call, so it is left out of the comparison.
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_INPUT)), QS_MOUSEMOVE);
  Headless().Press(plat::MouseButton::Left);
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_INPUT)), QS_MOUSEMOVE | QS_MOUSEBUTTON);
  EXPECT_EQ(GetQueueStatus(QS_KEY), 0u) << "only the kinds asked for";
  EXPECT_TRUE(Sequence(TakeLog(), {WM_USER + 2}).empty()) << "the send waits for a retrieval";
  Headless().Release(plat::MouseButton::Left);
  // Retrieving the input also delivers the waiting send. Without it the sender would stay blocked
  // and the wait at the end of the test would not return.
  PumpPending();
  EXPECT_EQ(GetQueueStatus(QS_INPUT), 0u);
  EXPECT_THAT(Sequence(TakeLog(), {WM_USER + 2}), ElementsAre("target WM_USER+2"));
  WaitForSingleObject(sender.Handle(), INFINITE);
}

TEST_F(MessageQueueTest, PeekingLeavesAMessageAndRemovingTakesIt) {
  WindowGuard window(MakeWindow(WindowRecipe("w").Style(WS_POPUP)));
  PostMessageA(window, WM_USER, 1, 0);
  PostMessageA(window, WM_USER + 1, 2, 0);
  MSG message;
  // WM_USER stays at the front here. The filtered peek that follows takes the second message past
  // it, and the peek by window then still finds WM_USER.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(message.hwnd, window.get());
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitComesAfterThePostedMessagesAndEndsGetMessage) {
  PostMessageA(nullptr, WM_USER, 0, 0);
  // Asked for between two posts, yet it comes out after both: retrieval gives WM_USER, WM_USER +
  // 1, then WM_QUIT with the exit code 3 in wParam.
  PostQuitMessage(3);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  MSG message;
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER + 1);
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // Retrieving WM_QUIT used it up, so it is not reported twice.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, APostFromAnotherThreadWakesAWaitingGetMessage) {
  WindowGuard window(MakeWindow(WindowRecipe("w").Style(WS_POPUP)));
  // Fetched here because it names the calling thread; inside the lambda it would be the poster's
  // own token.
  std::shared_ptr<plat::CancelToken> me = plat::CurrentCancelToken();
  TestThread poster([&] {
    // Posting only once the main thread is parked makes the post wake it, rather than be found
    // already queued.
    plat::WaitUntilParked(*me);
    PostMessageA(window, WM_USER, 9, 0);
    return 0u;
  });
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(message.wParam, 9u);
}

TEST_F(MessageQueueTest, AFilterWindowOfAnotherThreadIsAnError) {
  WindowThread other(WindowRecipe("other").Style(WS_POPUP));
  MSG message;
  // -1 is not zero, so a loop that tests only for a nonzero result would take this error for a
  // message.
  EXPECT_EQ(GetMessageA(&message, other.Window(), 0, 0), -1);
  EXPECT_FALSE(PeekMessageA(&message, other.Window(), 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, ProceduresNestedTooDeepAreRefused) {
  int deepest = 0;
  int depth = 0;
  LRESULT refusedAt = -1;
  WindowGuard window(MakeWindow(WindowRecipe("recursing").Style(WS_POPUP).Handle(
      [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        ++depth;
        deepest = std::max(deepest, depth);
        // A send to a window of the same thread calls the procedure directly, so every send goes
        // one level deeper until one is refused.
        LRESULT inner = SendMessageA(w, WM_USER, 0, 0);
        // Handled levels return 1, so 0 marks the refused send. Only the deepest level sees it;
        // the levels above get 1 while unwinding.
        if (inner == 0 && refusedAt < 0) refusedAt = depth;
        --depth;
        return 1;
      })));
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 1);
  EXPECT_EQ(deepest, plat::kMaxProcedureNesting);
  EXPECT_EQ(refusedAt, plat::kMaxProcedureNesting);
  // Once unwound, the window works as before.
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 9);
}

TEST_F(MessageQueueTest, ANestedLoopKeepsTimersAndSentMessagesFlowing) {
  plat::ScopedManualClock clock;
  bool timerSeen = false;
  bool sentSeen = false;
  // Starts as a value the test does not expect, so Done must come from RunModalLoop.
  plat::ModalLoopEnd end = plat::ModalLoopEnd::Cancelled;
  HWND target = nullptr;
  WindowGuard window(MakeWindow(WindowRecipe("modal").Style(WS_POPUP).Handle(
      [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
          SetTimer(w, 1, 1000, nullptr);
          end = plat::RunModalLoop([&] { return timerSeen && sentSeen; });
          return 0;
        }
        if (m == WM_TIMER) timerSeen = true;
        if (m == WM_USER + 1) sentSeen = true;
        return std::nullopt;
      })));
  target = window;
  // The sender waits until the loop is waiting, then sends; the loop's wait for the timer lets
  // the manual clock jump once both threads are parked.
  std::shared_ptr<plat::CancelToken> me = plat::CurrentCancelToken();
  TestThread sender([&] {
    plat::WaitUntilParked(*me);
    return static_cast<DWORD>(SendMessageA(target, WM_USER + 1, 0, 0));
  });
  PostMessageA(window, WM_USER, 0, 0);
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  // Does not return until the nested loop ends; meanwhile the same procedure is entered again for
  // the timer and the sent message, which set the two flags.
  DispatchMessageA(&message);
  EXPECT_EQ(end, plat::ModalLoopEnd::Done);
  EXPECT_TRUE(timerSeen);
  EXPECT_TRUE(sentSeen);
}

TEST_F(MessageQueueTest, QuitEndsANestedLoopAndReachesTheOuterOne) {
  PostQuitMessage(4);
  // The condition is never true, so only the quit can end this loop, and GetMessageA must still
  // find it afterwards.
  EXPECT_EQ(plat::RunModalLoop([] { return false; }), plat::ModalLoopEnd::Quit);
  MSG message;
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 4u);
}

TEST_F(MessageQueueTest, TranslateMessageTypesControlCharactersOnly) {
  WindowGuard window(MakeWindow(WindowRecipe("w").Style(WS_POPUP)));
  struct Case {
    UINT key;
    int character;  // -1: none
  };
  for (const Case& c : {Case{VK_RETURN, '\r'}, Case{VK_ESCAPE, 0x1B}, Case{VK_BACK, 0x08}, Case{'A', -1},
                        Case{VK_SPACE, -1}, Case{VK_F10, -1}}) {
    SCOPED_TRACE(c.key);
    // Built by hand and never queued, so a WM_CHAR found below can only come from
    // TranslateMessage.
    MSG key{window, WM_KEYDOWN, c.key, 1, 0, POINT{0, 0}};
    EXPECT_EQ(TranslateMessage(&key), c.character >= 0 ? TRUE : FALSE);
    MSG message;
    // Removed as well as read, so that one key's character is not left for the next case.
    BOOL got = PeekMessageA(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
    EXPECT_EQ(got, c.character >= 0 ? TRUE : FALSE);
    if (got) {
      EXPECT_EQ(message.wParam, static_cast<WPARAM>(c.character));
    }
  }
}

}  // namespace
