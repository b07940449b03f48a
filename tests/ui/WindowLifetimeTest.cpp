// Creating and destroying windows: the message sequences, refused creation, the order of
// destruction through a tree and owned windows, and stale handles.
#include <gmock/gmock.h>

#include "platform/core/Clock.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using namespace uitest;

// Follows windows from creation to their end and compares the logged messages, or the answers of
// the window API, with what is expected at each stage. Tests that end a window themselves, or
// expect it to end, hold a bare handle, while windows that must survive the test body sit in a
// WindowGuard. The log is emptied before each test and again after the setup windows are made, so
// a sequence holds only the step under test.
class WindowLifetimeTest : public WatchedTest {
 protected:
  void SetUp() override { ClearLog(); }
};

TEST_F(WindowLifetimeTest, CreationSendsCreateThenSizeAndMoveThenShows) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Style(WS_POPUP).Rect(CRect(10, 10, 210, 110))));
  ClearLog();
  // This guard is declared after the parent's, so the child is destroyed first.
  WindowGuard child(MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(5, 6, 45, 26)).Parent(parent)));
  ASSERT_TRUE(IsWindow(child));
  std::vector<Logged> log = TakeLog();
  // No filter is given, so one extra message would fail the test. WM_SHOWWINDOW comes even though
  // the parent is hidden: the child's own WS_VISIBLE decides.
  EXPECT_THAT(Sequence(log), ElementsAre("child WM_NCCREATE", "child WM_CREATE", "child WM_SIZE", "child WM_MOVE",
                                         "child WM_SHOWWINDOW"));
  // WM_SIZE carries the client size, 45 - 5 = 40 by 26 - 6 = 20, and WM_MOVE the position within
  // the parent's client area.
  EXPECT_EQ(log[2].lParam, MAKELPARAM(40, 20));
  EXPECT_EQ(log[3].lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(log[4].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(GetParent(child), parent.get());
}

TEST_F(WindowLifetimeTest, RefusingCreationEndsTheWindowWithNcDestroyOnly) {
  for (UINT refusing : {WM_NCCREATE, WM_CREATE}) {
    SCOPED_TRACE(MessageName(refusing));
    HWND seen = nullptr;
    HWND window = MakeWindow(WindowRecipe("refused").Handle([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // MakeWindow returns null for a refused window, so the handler keeps the handle for the
      // check that it is dead.
      seen = w;
      // The two messages refuse in different ways: WM_NCCREATE with FALSE, WM_CREATE with -1. A
      // zero answer to WM_CREATE would let the creation go on.
      if (m == refusing) return refusing == WM_CREATE ? -1 : FALSE;
      return std::nullopt;
    }));
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    std::vector<std::string> sequence = Sequence(TakeLog());
    ASSERT_FALSE(sequence.empty());
    // Only the last message and the absence of WM_DESTROY are fixed, since how much comes before
    // depends on which message refused.
    EXPECT_EQ(sequence.back(), "refused WM_NCDESTROY");
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "refused WM_DESTROY"), 0);
  }
}

TEST_F(WindowLifetimeTest, DestroyGoesToParentsFirstAndNcDestroyToChildrenFirst) {
  HWND top = MakeWindow(WindowRecipe("top").Rect(CRect(0, 0, 200, 200)));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(0, 0, 100, 100)).Parent(top));
  MakeWindow(WindowRecipe("grandchild").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(0, 0, 50, 50)).Parent(child));
  // The sibling is hidden, and still takes its full part in the destruction.
  MakeWindow(WindowRecipe("sibling").Style(WS_CHILD).Rect(CRect(100, 0, 150, 50)).Parent(top));
  ClearLog();
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY goes down the tree, a window before its children and siblings in creation order.
  // WM_NCDESTROY comes back up, so a parent gets its own only after its children have had theirs.
  EXPECT_THAT(Sequence(TakeLog(), {WM_DESTROY, WM_NCDESTROY}),
              ElementsAre("top WM_DESTROY", "child WM_DESTROY", "grandchild WM_DESTROY", "sibling WM_DESTROY",
                          "grandchild WM_NCDESTROY", "child WM_NCDESTROY", "sibling WM_NCDESTROY",
                          "top WM_NCDESTROY"));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowLifetimeTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = MakeWindow(WindowRecipe("owner").Rect(CRect(0, 0, 200, 200)));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(0, 0, 50, 50)).Parent(owner));
  // A popup created with a child as its parent belongs to the child's top-level window.
  HWND popup = MakeWindow(WindowRecipe("popup").Style(WS_POPUP).Rect(CRect(0, 0, 20, 20)).Parent(child));
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  ClearLog();
  ASSERT_TRUE(DestroyWindow(owner));
  // The owned popup is completely gone before the owner hears WM_DESTROY, whereas the child's two
  // messages fall between the owner's two.
  EXPECT_THAT(Sequence(TakeLog(), {WM_DESTROY, WM_NCDESTROY}),
              ElementsAre("popup WM_DESTROY", "popup WM_NCDESTROY", "owner WM_DESTROY", "child WM_DESTROY",
                          "child WM_NCDESTROY", "owner WM_NCDESTROY"));
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowLifetimeTest, StaleHandlesAreRefusedEverywhere) {
  HWND gone = MakeWindow(WindowRecipe("gone"));
  ASSERT_TRUE(DestroyWindow(gone));
  HWND bogus = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777));
  RECT rect{};
  POINT point{};
  WINDOWPLACEMENT placement{};
  // With a valid length, a refusal further down can only be due to the handle.
  placement.length = sizeof placement;
  // Three kinds of bad handle: one that was a window, a made-up number and null.
  for (HWND bad : {gone, bogus, static_cast<HWND>(nullptr)}) {
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_EQ(SendMessageA(bad, WM_USER, 1, 2), 0);
    // Posting to a null window is not an error: it puts the message in the calling thread's own
    // queue.
    if (bad) {
      EXPECT_FALSE(PostMessageA(bad, WM_USER, 1, 2));
    }
    // Null is not excepted here: a timer without a window is refused too, with 0 as its id.
    EXPECT_EQ(SetTimer(bad, 1, 100, nullptr), 0u);
    EXPECT_FALSE(KillTimer(bad, 1));
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(bad, HWND_TOP, 0, 0, 10, 10, 0));
    EXPECT_FALSE(MoveWindow(bad, 0, 0, 10, 10, TRUE));
    EXPECT_FALSE(GetClientRect(bad, &rect));
    EXPECT_FALSE(GetWindowRect(bad, &rect));
    EXPECT_FALSE(ClientToScreen(bad, &point));
    EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
    EXPECT_FALSE(RedrawWindow(bad, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    if (bad) {
      EXPECT_EQ(GetDC(bad), nullptr);  // GetDC(NULL) is the screen's DC
    }
    EXPECT_FALSE(SetWindowTextA(bad, "x"));
    EXPECT_FALSE(EnableWindow(bad, FALSE));
    EXPECT_FALSE(IsWindowVisible(bad));
    EXPECT_EQ(GetParent(bad), nullptr);
    EXPECT_EQ(GetDlgItem(bad, 1), nullptr);
    EXPECT_EQ(SetCapture(bad), nullptr);
    EXPECT_FALSE(GetWindowPlacement(bad, &placement));
    EXPECT_EQ(GetWindowLongPtrA(bad, GWL_STYLE), 0);
  }
  // SetCapture also returns null when there was no earlier capture, so its result in the loop
  // can't show a refusal; this check does.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowLifetimeTest, ADestroyedWindowsHandleIsNeverReused) {
  HWND first = MakeWindow(WindowRecipe("first"));
  ASSERT_TRUE(DestroyWindow(first));
  // Created straight after the destruction, when a freed handle would be the likeliest to come
  // back. Reuse would let an old handle reach the wrong window.
  WindowGuard second(MakeWindow(WindowRecipe("second")));
  EXPECT_NE(first, second.get());
  EXPECT_FALSE(IsWindow(first));
}

TEST_F(WindowLifetimeTest, WindowsOfAnotherThreadCannotBeDestroyedFromHere) {
  WindowGuard window(MakeWindow(WindowRecipe("mine")));
  TestThread other([&] { return static_cast<DWORD>(DestroyWindow(window)); });
  // The exit code carries the result of DestroyWindow, and it is final only once the thread has
  // ended.
  WaitForSingleObject(other.Handle(), INFINITE);
  // Starts as 1 so that a failed GetExitCodeThread can't pass for the expected 0.
  DWORD result = 1;
  GetExitCodeThread(other.Handle(), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(WindowLifetimeTest, WindowsGoAwayWhenTheirThreadEnds) {
  HWND left = nullptr;
  {
    // The thread returns without destroying its window, so only the end of the thread can remove
    // it.
    TestThread owner([&] {
      left = MakeWindow(WindowRecipe("orphan"));
      return 0u;
    });
  }
  // Without this check a failed creation would pass, since null is no window either.
  ASSERT_NE(left, nullptr);
  // The windows go as the thread's very last act, after its handle is signalled.
  while (IsWindow(left)) Sleep(1);
  EXPECT_EQ(SendMessageA(left, WM_USER, 0, 0), 0);
}

TEST_F(WindowLifetimeTest, CloseDestroysByDefault) {
  HWND window = MakeWindow(WindowRecipe("closing"));
  ClearLog();
  // No handler answers, so default processing turns SC_CLOSE into WM_CLOSE and that into the
  // destruction. The message is sent, not posted, so all of it is over when the call returns.
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_THAT(Sequence(TakeLog(), {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
              ElementsAre("closing WM_SYSCOMMAND", "closing WM_CLOSE", "closing WM_DESTROY", "closing WM_NCDESTROY"));
}

}  // namespace
