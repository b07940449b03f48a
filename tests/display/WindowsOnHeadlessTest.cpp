// Real windows of the window system on the process's presenter, which is the headless one in
// tests: what the windows paint is what the screen shows, and input injected at screen points
// reaches the window under the point (or the active one, for keys) as window messages.
#include <gtest/gtest.h>

#include "display/TestWindows.h"
#include "platform/display/PresenterTable.h"
#include "platform/ui/Cursor.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace {

using displaytest::LoggedMessage;
using plat::HeadlessPresenter;
using plat::MouseButton;

constexpr COLORREF kRed = RGB(210, 20, 30);
constexpr COLORREF kBlue = RGB(20, 40, 200);

class WindowsOnHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    m_screen = plat::CurrentHeadlessPresenter();
    ASSERT_TRUE(m_screen) << "test programs run on the headless presenter";
    // A is shown first; B overlaps its bottom-right corner and is on top.
    m_a = m_windows.Create(CRect(100, 80, 160, 120), kRed);
    m_b = m_windows.Create(CRect(140, 100, 200, 150), kBlue);
    ASSERT_TRUE(m_a && m_b);
    m_windows.PumpPending();
    m_windows.ClearLog();
  }

  COLORREF ScreenAt(int x, int y) { return m_screen->Snapshot(nullptr)->PixelAt(x, y); }

  std::vector<LoggedMessage> Logged(UINT message) {
    std::vector<LoggedMessage> found;
    for (const LoggedMessage& logged : m_windows.Log())
      if (logged.message == message) found.push_back(logged);
    return found;
  }

  HeadlessPresenter* m_screen = nullptr;
  displaytest::TestWindows m_windows;
  HWND m_a = nullptr;
  HWND m_b = nullptr;
};

TEST_F(WindowsOnHeadless, ScreenShowsWhatTheWindowsPainted) {
  auto order = m_screen->ZOrder();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], m_a);
  EXPECT_EQ(order.back(), m_b);
  EXPECT_EQ(m_screen->ShownRect(m_a), CRect(100, 80, 160, 120));
  EXPECT_EQ(ScreenAt(100, 80), kRed);
  EXPECT_EQ(ScreenAt(150, 110), kBlue);  // where they overlap, B is on top
  EXPECT_EQ(ScreenAt(199, 149), kBlue);
  EXPECT_EQ(ScreenAt(99, 80), RGB(0, 0, 0));
  // The window's own picture is whole, also where B covers it on the screen.
  EXPECT_EQ(m_screen->Snapshot(m_a)->PixelAt(50, 30), kRed);

  // Brought to the top, A covers B.
  SetWindowPos(m_a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_windows.PumpPending();
  EXPECT_EQ(m_screen->ZOrder().back(), m_a);
  EXPECT_EQ(ScreenAt(150, 110), kRed);

  // Moved, it shows at its new place; hidden, it leaves the screen.
  MoveWindow(m_a, 300, 200, 60, 40, TRUE);
  m_windows.PumpPending();
  EXPECT_EQ(ScreenAt(100, 80), RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(330, 220), kRed);
  ShowWindow(m_a, SW_HIDE);
  m_windows.PumpPending();
  EXPECT_EQ(ScreenAt(330, 220), RGB(0, 0, 0));
  EXPECT_TRUE(m_screen->ShownRect(m_a).IsRectEmpty());
}

TEST_F(WindowsOnHeadless, ClicksGoToTheWindowUnderThePoint) {
  struct Case {
    CPoint screen;
    HWND window;
    CPoint client;
  };
  const Case kCases[] = {{{150, 110}, m_b, {10, 10}},  // the overlap: B is on top
                         {{105, 85}, m_a, {5, 5}},
                         {{199, 149}, m_b, {59, 49}}};
  for (const Case& c : kCases) {
    m_windows.ClearLog();
    m_screen->Click(c.screen, MouseButton::Left);
    ASSERT_TRUE(m_windows.PumpUntil([&] { return m_windows.Logged(c.window, WM_LBUTTONUP); }))
        << "no WM_LBUTTONUP at " << c.screen.x << "," << c.screen.y;
    auto downs = Logged(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, c.window);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), c.client.x);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), c.client.y);
  }
  // Outside every window a click reaches none of them.
  m_windows.ClearLog();
  m_screen->Click(CPoint(10, 10), MouseButton::Right);
  m_windows.PumpPending();
  EXPECT_TRUE(Logged(WM_RBUTTONDOWN).empty());
}

TEST_F(WindowsOnHeadless, KeysAndTextGoToTheWindowClickedLast) {
  m_screen->Click(CPoint(105, 85), MouseButton::Left);
  m_windows.PumpUntil([&] { return m_windows.Logged(m_a, WM_LBUTTONUP); });
  m_windows.ClearLog();
  m_screen->Key(VK_LEFT, plat::KeyModifiers::Shift);
  m_screen->Type("x");
  ASSERT_TRUE(m_windows.PumpUntil([&] { return m_windows.Logged(m_a, WM_CHAR); }));
  auto downs = Logged(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].window, m_a);
  EXPECT_EQ(downs[0].wParam, VK_SHIFT);
  EXPECT_EQ(downs[1].wParam, VK_LEFT);
  EXPECT_EQ(Logged(WM_KEYUP).size(), 2u);
  auto typed = Logged(WM_CHAR);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].wParam, static_cast<WPARAM>('x'));
}

TEST_F(WindowsOnHeadless, CursorFollowsTheWindowUnderThePointer) {
  HWND hand = m_windows.Create(CRect(400, 300, 440, 340), kRed, LoadCursor(nullptr, IDC_HAND));
  m_windows.PumpPending();
  m_screen->MoveMouse(CPoint(410, 310));
  ASSERT_TRUE(m_windows.PumpUntil([&] { return m_windows.Logged(hand, WM_MOUSEMOVE); }));
  EXPECT_EQ(m_screen->Cursor(), plat::CursorShape::Hand);
  m_screen->MoveMouse(CPoint(105, 85));
  ASSERT_TRUE(m_windows.PumpUntil([&] { return m_windows.Logged(m_a, WM_MOUSEMOVE); }));
  EXPECT_EQ(m_screen->Cursor(), plat::CursorShape::Arrow);
}

}  // namespace
