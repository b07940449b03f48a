// Full screen for top-level windows: covering the screen above the others and going back to the
// rectangle the window had, from its own thread or another, and the windows it refuses.
#include <gtest/gtest.h>

#include "platform/ui/FullScreen.h"
#include "platform/ui/WindowApi.h"
#include "ui/UiTestSupport.h"

namespace {

using plat::ScreenMode;
using uitest::MakeWindow;
using uitest::WindowGuard;
using uitest::WindowRecipe;

// Asks plat::SetWindowScreenMode for a mode, then compares the mode it reports, the rectangle the
// window API gives and what the headless presenter shows. Going back to windowed depends on the
// rectangle the window had before, so the tests place their windows at known positions first.
// Refused windows must give false and still report Windowed.
class FullScreenTest : public uitest::WatchedTest {};

CRect WindowRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return CRect(rect);
}

TEST_F(FullScreenTest, CoversTheScreenAboveTheOthersAndGoesBack) {
  const CRect screen(CPoint(0, 0), uitest::Headless().ScreenSize());
  const CRect placed(40, 30, 240, 180);
  WindowGuard window(MakeWindow(WindowRecipe("full").Rect(placed)));
  WindowGuard other(MakeWindow(WindowRecipe("other").Rect(CRect(0, 0, 50, 50))));
  // The back of the order is the topmost window. The window made last starts there, so finding the
  // other one at the back later proves that full screen raised it.
  ASSERT_EQ(uitest::Headless().ZOrder().back(), other.get());

  ASSERT_TRUE(plat::SetWindowScreenMode(window, ScreenMode::FullScreen));
  EXPECT_EQ(plat::WindowScreenMode(window), ScreenMode::FullScreen);
  EXPECT_EQ(WindowRectOf(window), screen);
  EXPECT_EQ(uitest::Headless().ShownRect(window), screen);
  EXPECT_EQ(uitest::Headless().ZOrder().back(), window.get());
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(CRect(client).Size(), screen.Size()) << "the surface fills the screen";
  EXPECT_TRUE(plat::SetWindowScreenMode(window, ScreenMode::FullScreen)) << "already there";

  ASSERT_TRUE(plat::SetWindowScreenMode(window, ScreenMode::Windowed));
  EXPECT_EQ(plat::WindowScreenMode(window), ScreenMode::Windowed);
  // The second full-screen request must not replace the remembered rectangle. Had it stored the
  // current one, this would give the whole screen instead of (40, 30, 240, 180).
  EXPECT_EQ(WindowRectOf(window), placed);
  EXPECT_EQ(uitest::Headless().ShownRect(window), placed);
  EXPECT_EQ(plat::WindowScreenMode(other), ScreenMode::Windowed);
}

TEST_F(FullScreenTest, AWindowOfAnotherThreadChangesOnItsOwnThread) {
  uitest::WindowThread owner(WindowRecipe("elsewhere").Rect(CRect(10, 10, 110, 60)));
  // The call comes from the test's thread and the result is checked straight after it, so the
  // owning thread must have finished the change when the call returns.
  ASSERT_TRUE(plat::SetWindowScreenMode(owner.Window(), ScreenMode::FullScreen));
  EXPECT_EQ(uitest::Headless().ShownRect(owner.Window()), CRect(CPoint(0, 0), uitest::Headless().ScreenSize()));
  ASSERT_TRUE(plat::SetWindowScreenMode(owner.Window(), ScreenMode::Windowed));
  EXPECT_EQ(WindowRectOf(owner.Window()), CRect(10, 10, 110, 60));
}

TEST_F(FullScreenTest, RefusesChildHiddenAndStaleWindows) {
  WindowGuard top(MakeWindow(WindowRecipe("top")));
  WindowGuard child(MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Parent(top)));
  WindowGuard hidden(MakeWindow(WindowRecipe("hidden").Style(WS_POPUP)));
  HWND stale = MakeWindow(WindowRecipe("stale"));
  DestroyWindow(stale);
  // The cast gives the list a single element type; a bare nullptr would not deduce as HWND.
  for (HWND refused : {child.get(), hidden.get(), stale, static_cast<HWND>(nullptr)}) {
    EXPECT_FALSE(plat::SetWindowScreenMode(refused, ScreenMode::FullScreen));
    EXPECT_EQ(plat::WindowScreenMode(refused), ScreenMode::Windowed);
  }
  EXPECT_EQ(WindowRectOf(child), CRect(0, 0, 100, 100));
}

}  // namespace
