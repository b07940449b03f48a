// Window timers on the manual clock: due after their interval, one WM_TIMER however late, killed
// for good, and only for the thread that owns the window.
#include <gmock/gmock.h>

#include "platform/core/ManualClock.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"
#include "ui/UiTestSupport.h"

namespace {

using namespace uitest;

class TimerTest : public WatchedTest {
 protected:
  void SetUp() override { PumpPending(); }

  // The WM_TIMER ids waiting now, taking them.
  static std::vector<UINT_PTR> DueTimers() {
    // Removing is what ends the loop: a timer that is only peeked at stays due and would be found
    // again. The ids are kept in the order they were retrieved.
    std::vector<UINT_PTR> ids;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(message.wParam);
    return ids;
  }

  // As a member it exists before SetUp and the test body run, and it outlives the body's windows,
  // so their timers are measured on it throughout.
  plat::ScopedManualClock m_clock;
};

TEST_F(TimerTest, ATimerFiresOnceItsIntervalHasPassedAndOnceHoweverLate) {
  WindowGuard window(MakeWindow(WindowRecipe("timed").Style(WS_POPUP)));
  ASSERT_EQ(SetTimer(window, 1025, 500, nullptr), 1025u);
  plat::AdvanceClock(499);
  EXPECT_TRUE(DueTimers().empty());
  // Reaches 500 exactly: a timer is due at its interval, not after it.
  plat::AdvanceClock(1);
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{1025});
  EXPECT_TRUE(DueTimers().empty());
  // Late by many intervals, it still comes once, and the next is a full interval later.
  plat::AdvanceClock(5000);
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{1025});
  // The timer was taken at 5500, so it is next due at 6000, although ten intervals went by unseen.
  plat::AdvanceClock(499);
  EXPECT_TRUE(DueTimers().empty());
  plat::AdvanceClock(1);
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{1025});
}

TEST_F(TimerTest, PeekingWithoutRemovingLeavesTheTimerDue) {
  WindowGuard window(MakeWindow(WindowRecipe("timed").Style(WS_POPUP)));
  SetTimer(window, 3, 100, nullptr);
  plat::AdvanceClock(100);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_TIMER);
  // The timer is still there to be taken, so the peek didn't start a new interval.
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{3});
}

TEST_F(TimerTest, KillingATimerStopsItAndResettingRestartsIt) {
  WindowGuard window(MakeWindow(WindowRecipe("timed").Style(WS_POPUP)));
  SetTimer(window, 100, 1000, nullptr);
  SetTimer(window, 101, 1000, nullptr);
  plat::AdvanceClock(600);
  // Setting an existing timer again starts its interval afresh.
  SetTimer(window, 101, 1000, nullptr);
  // The clock is now at 1000. Timer 100 is due, while timer 101 was set again at 600 and isn't due
  // until 1600.
  plat::AdvanceClock(400);
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{100});
  EXPECT_TRUE(KillTimer(window, 100));
  // The return value tells whether there was a timer to kill.
  EXPECT_FALSE(KillTimer(window, 100));
  plat::AdvanceClock(600);
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{101});
  // Long enough for timer 100 to have come many times had it survived.
  plat::AdvanceClock(5000);
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{101});
}

TEST_F(TimerTest, TheEarliestDueTimerComesFirst) {
  WindowGuard window(MakeWindow(WindowRecipe("timed").Style(WS_POPUP)));
  SetTimer(window, 1, 300, nullptr);
  SetTimer(window, 2, 200, nullptr);
  SetTimer(window, 3, 100, nullptr);
  // All three are due now, since 100, 200 and 300. The ids run against the due times, so an order
  // by id or by creation would give 1, 2, 3.
  plat::AdvanceClock(300);
  EXPECT_EQ(DueTimers(), (std::vector<UINT_PTR>{3, 2, 1}));
}

TEST_F(TimerTest, AnotherThreadCannotSetOrKillTheWindowsTimers) {
  WindowGuard window(MakeWindow(WindowRecipe("timed").Style(WS_POPUP)));
  SetTimer(window, 9, 100, nullptr);
  // Both results start opposite to what is expected, so a thread that never ran would fail the
  // test.
  UINT_PTR foreignSet = 1;
  BOOL foreignKill = TRUE;
  {
    TestThread foreign([&] {
      foreignSet = SetTimer(window, 1025, 500, nullptr);
      foreignKill = KillTimer(window, 9);
      return 0u;
    });
  }
  EXPECT_EQ(foreignSet, 0u);
  EXPECT_FALSE(foreignKill);
  plat::AdvanceClock(1000);
  // Timer 9 survived the foreign kill, and 1025, whose 500 ms would have passed too, was never
  // created.
  EXPECT_EQ(DueTimers(), std::vector<UINT_PTR>{9});
}

TEST_F(TimerTest, ATimerWithACallbackRunsTheCallback) {
  WindowGuard window(MakeWindow(WindowRecipe("timed").Style(WS_POPUP)));
  // Static because a lambda passed as a timer callback can't capture anything.
  static UINT_PTR s_called;
  s_called = 0;
  SetTimer(window, 5, 100, [](HWND, UINT, UINT_PTR id, DWORD) { s_called = id; });
  plat::AdvanceClock(100);
  ClearLog();
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessageA(&message);
  EXPECT_EQ(s_called, 5u);
  // Dispatching called the callback in place of the window procedure, so the window logged no
  // WM_TIMER.
  EXPECT_TRUE(Sequence(TakeLog(), {WM_TIMER}).empty());
  // A WM_TIMER naming a callback the window has no timer for runs nothing.
  s_called = 0;
  // The lParam is copied from the real message and names a real callback. Only the id 6 is wrong,
  // so the dispatch must compare the message with the window's timers.
  MSG forged{window, WM_TIMER, 6, message.lParam, 0, POINT{0, 0}};
  DispatchMessageA(&forged);
  EXPECT_EQ(s_called, 0u);
}

TEST_F(TimerTest, TimersGoWithTheirWindow) {
  // A bare handle, because the test destroys the window itself.
  HWND window = MakeWindow(WindowRecipe("timed").Style(WS_POPUP));
  SetTimer(window, 1, 100, nullptr);
  DestroyWindow(window);
  plat::AdvanceClock(1000);
  EXPECT_TRUE(DueTimers().empty());
}

}  // namespace
