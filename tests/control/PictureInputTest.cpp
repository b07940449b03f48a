// The mouse on the picture of real media: the renderer's window lies inside the control, away
// from its corner, and hands the control every click there in the control's own coordinates, so
// a right click on the picture opens the context menu under the pointer wherever it was.
#include "control/RealMediaFixture.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "player/PlayerTypes.h"
#include "widgets/CMediaControlBar.h"
#include "support/UserInput.h"

namespace {

// The first menu level's top-left corner each time a menu came up, read by a timer that then
// dismisses it: the menu's loop runs timers, and nothing else runs while it is up.
thread_local std::vector<CPoint>* t_menusSeen = nullptr;

void ProbeMenu(HWND, UINT, UINT_PTR, DWORD) {
  const std::vector<HWND> levels = plat::TrackedMenuWindows();
  if (levels.empty() || !t_menusSeen) return;
  CRect rect;
  GetWindowRect(levels.front(), &rect);
  t_menusSeen->push_back(rect.TopLeft());
  PostMessageA(levels.front(), WM_KEYDOWN, VK_ESCAPE, 0);
}

class PictureInputTest : public controltest::RealMediaHost {
 protected:
  // The renderer's window, the control's child beside the bar, once the paused clip shows it.
  HWND Picture() {
    const HWND bar = Ctrl().GetControlBar().GetSafeHwnd();
    HWND picture = nullptr;
    PumpUntil(
        [&] {
          for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (child != bar && IsWindowVisible(child)) picture = child;
          return picture != nullptr;
        },
        20000);
    return picture;
  }
};

TEST_F(PictureInputTest, ARightClickOnThePictureOpensTheMenuUnderThePointer) {
  Create({{"ShowErrorPopup", CComVariant(false)}}, CRect(30, 20, 430, 336));
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("colours.ogv").c_str())}), 1);
  ASSERT_TRUE(WaitForState(PLAYER_PLAYING));
  EXPECT_EQ(CallLong("Pause"), 0);
  HWND picture = Picture();
  ASSERT_TRUE(picture) << "the paused clip shows its picture";
  CRect shown;
  GetWindowRect(picture, &shown);
  CRect control;
  GetWindowRect(Window(), &control);
  ASSERT_NE(shown.TopLeft(), control.TopLeft()) << "the picture is centred inside the control";

  std::vector<CPoint> seen;
  t_menusSeen = &seen;
  const UINT_PTR timer = SetTimer(m_host, 78, 10, ProbeMenu);
  ASSERT_NE(timer, 0u);
  const CPoint points[] = {shown.TopLeft() + CPoint(3, 4), shown.CenterPoint(), shown.BottomRight() - CPoint(5, 2)};
  for (const CPoint& at : points) {
    SCOPED_TRACE(testing::Message() << "right click at " << at.x << "," << at.y);
    const size_t before = seen.size();
    ASSERT_TRUE(jovtest::Headless().Click(at, plat::MouseButton::Right));
    ASSERT_TRUE(PumpUntil([&] { return seen.size() > before && plat::TrackedMenuWindows().empty(); }, 20000));
    EXPECT_EQ(seen.back(), at);
  }
  KillTimer(m_host, 78);
  t_menusSeen = nullptr;
  EXPECT_EQ(seen.size(), std::size(points)) << "one menu per click";
}

}  // namespace
