// Where the control's popups appear: the volume popup under the right end of the bar when the
// bar's volume button is clicked, the context menu at the mouse for a right click and at the
// centre of the control for a keyboard request (the menu key, Shift+F10); F12 toggles full
// screen, and the context menu stays away while full screen holds.

#include "control/ControlFixture.h"
#include "platform/display/ScreenInput.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"
#include "widgets/CMediaControlBar.h"

namespace {

using controltest::ControlTest;
using ::testing::ElementsAre;

// The top-left corner of the first menu level each time a menu came up, read by a timer that
// then dismisses the menu with Escape. The menu's loop runs the timer: it is the only thing
// that runs while the menu is up. The test thread's only.
thread_local std::vector<CPoint>* t_menusSeen = nullptr;

void ProbeMenu(HWND, UINT, UINT_PTR, DWORD) {
  const std::vector<HWND> levels = plat::TrackedMenuWindows();
  if (levels.empty() || !t_menusSeen) return;
  CRect rect;
  GetWindowRect(levels.front(), &rect);
  t_menusSeen->push_back(rect.TopLeft());
  PostMessageA(levels.front(), WM_KEYDOWN, VK_ESCAPE, 0);
}

class PopupPlacementTest : public ControlTest {
 protected:
  // The menus that a message to the control brought up, by their top-left corners.
  std::vector<CPoint> MenusAfter(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<CPoint> seen;
    t_menusSeen = &seen;
    const UINT_PTR timer = SetTimer(m_host, 77, 10, ProbeMenu);
    EXPECT_NE(timer, 0u);
    ::SendMessageA(Window(), message, wParam, lParam);
    KillTimer(m_host, 77);
    t_menusSeen = nullptr;
    Pump();
    EXPECT_TRUE(plat::TrackedMenuWindows().empty());
    return seen;
  }
  CRect ScreenRectOf(HWND window) {
    CRect rect;
    GetWindowRect(window, &rect);
    return rect;
  }
};

TEST_F(PopupPlacementTest, TheContextMenuOpensAtTheMouseOrAtTheCentreForTheKeyboard) {
  Create({}, CRect(30, 20, 430, 336));
  OpenClip();
  const CRect control = ScreenRectOf(Window());
  const CPoint centre(control.left + control.Width() / 2, control.top + control.Height() / 2);

  EXPECT_THAT(MenusAfter(WM_KEYUP, VK_APPS, 0), ElementsAre(centre)) << "the menu key";
  plat::ScreenInput shift;
  shift.kind = plat::InputKind::KeyDown;
  shift.virtualKey = VK_SHIFT;
  shift.shift = true;
  plat::DeliverScreenInput(shift);
  Pump();
  EXPECT_THAT(MenusAfter(WM_SYSKEYDOWN, VK_F10, 0), ElementsAre(centre)) << "Shift+F10";
  shift.kind = plat::InputKind::KeyUp;
  shift.shift = false;
  plat::DeliverScreenInput(shift);
  Pump();
  EXPECT_THAT(MenusAfter(WM_SYSKEYDOWN, VK_F10, 0), ::testing::IsEmpty()) << "F10 without Shift";
  EXPECT_THAT(MenusAfter(WM_RBUTTONUP, 0, MAKELPARAM(50, 60)),
              ElementsAre(CPoint(control.left + 50, control.top + 60)))
      << "a right click";
  EXPECT_THAT(MenusAfter(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Window()),
                         MAKELPARAM(control.right + 5, control.top + 5)),
              ::testing::IsEmpty())
      << "a mouse request outside the control";

  Put("EnableContextMenu", CComVariant(false));
  EXPECT_THAT(MenusAfter(WM_KEYUP, VK_APPS, 0), ::testing::IsEmpty()) << "switched off";
}

TEST_F(PopupPlacementTest, TheVolumeButtonOpensThePopupUnderTheBarsRightEnd) {
  Create({}, CRect(30, 20, 430, 336));
  OpenClip();
  CMediaControlBar& bar = Ctrl().GetControlBar();
  const CRect button = bar.GetItemRect(BarItemVolume);
  ASSERT_FALSE(button.IsRectEmpty());
  auto visiblePopup = [&]() -> HWND {
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT))
      if (GetWindow(top, GW_OWNER) == m_host && IsWindowVisible(top)) return top;
    return nullptr;
  };
  ASSERT_EQ(visiblePopup(), nullptr);
  const CPoint press = button.CenterPoint();
  ::SendMessageA(bar.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  ::SendMessageA(bar.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  Pump();

  HWND popup = visiblePopup();
  ASSERT_NE(popup, nullptr) << "a visible popup owned by the control's top-level window";
  const CRect barRect = ScreenRectOf(bar.GetSafeHwnd());
  EXPECT_EQ(ScreenRectOf(popup).TopLeft(), CPoint(barRect.right - 20, barRect.bottom));
}

TEST_F(PopupPlacementTest, F12TogglesFullScreenAndTheMenuStaysAwayMeanwhile) {
  Create();
  OpenClip();
  HWND bar = Ctrl().GetControlBar().GetSafeHwnd();
  ::SendMessageA(Window(), WM_KEYDOWN, VK_F12, 0);
  Pump();
  EXPECT_EQ(GetText("FullScreen"), "TRUE");
  EXPECT_FALSE(IsWindowVisible(bar)) << "the bar hides in full screen";
  EXPECT_THAT(MenusAfter(WM_KEYUP, VK_APPS, 0), ::testing::IsEmpty()) << "no menu in full screen";

  ::SendMessageA(Window(), WM_KEYDOWN, VK_F12, 0);
  Pump();
  EXPECT_EQ(GetText("FullScreen"), "FALSE");
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_THAT(CallsOf(plat::GraphCall::put_FullScreenMode),
              ElementsAre("put_FullScreenMode(-1)", "put_FullScreenMode(0)"));
}

}  // namespace
