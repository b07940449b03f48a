// Where windows are: frames and captions in the window rectangle, coordinates, z-order, moving
// and sizing with their messages, placement, text, ids and enabling.
#include <gmock/gmock.h>

#include "platform/core/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowApi.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using namespace uitest;

// Creates real windows through WindowRecipe, changes them through the window API and reads the
// outcome back from the getters, the presenter and the log of messages. That log is shared by the
// logging windows, so SetUp empties it, and the tests that compare messages clear it again once
// their windows exist, to keep creation messages out. Top-level windows sit in a WindowGuard.
// Children held as bare handles have no guard, because they go when their parent is destroyed.
class WindowGeometryTest : public WatchedTest {
 protected:
  void SetUp() override { ClearLog(); }
};

TEST_F(WindowGeometryTest, FramesAndCaptionsAreInsideTheWindowRectangle) {
  struct Case {
    const char* what;
    DWORD style;
    DWORD exStyle;
    CRect clientInWindow;  // for a 200 x 108 window
  };
  // Frame widths add up per side: 1 for a thin border, 3 for a modal frame, 4 for a sizing frame,
  // and a caption adds 19 at the top only. So a caption with a modal frame starts the client area
  // at 3 + 19 = 22 and ends it at 108 - 3 = 105.
  const Case cases[] = {
      {"plain popup", WS_POPUP, 0, CRect(0, 0, 200, 108)},
      {"thin border", WS_POPUP | WS_BORDER, 0, CRect(1, 1, 199, 107)},
      {"modal frame, no caption", WS_POPUP, WS_EX_DLGMODALFRAME, CRect(3, 3, 197, 105)},
      {"caption and modal frame", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, CRect(3, 22, 197, 105)},
      {"sizing frame and caption", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, CRect(4, 23, 196, 104)},
      {"child with border", WS_CHILD | WS_BORDER, 0, CRect(1, 1, 199, 107)},
  };
  // The host has no frame and sits at the screen's origin, so a child placed at (30, 40) in it has
  // the same screen rectangle as a popup placed there. It is declared outside the loop to outlive
  // each child.
  WindowGuard host(MakeWindow(WindowRecipe("host").Rect(CRect(0, 0, 400, 400))));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A popup given a parent would become an owned window, so only the child style gets the host.
    bool child = (c.style & WS_CHILD) != 0;
    WindowGuard window(MakeWindow(WindowRecipe("framed").Style(c.style).ExStyle(c.exStyle)
                                      .Rect(CRect(30, 40, 230, 148)).Parent(child ? host.get() : nullptr)));
    RECT windowRect{}, clientRect{};
    ASSERT_TRUE(GetWindowRect(window, &windowRect));
    ASSERT_TRUE(GetClientRect(window, &clientRect));
    EXPECT_EQ(CRect(windowRect), CRect(30, 40, 230, 148));
    // A client rectangle starts at (0, 0), so it shows only the size. Where the client area lies
    // inside the frame is checked through ClientToScreen below.
    EXPECT_EQ(CRect(clientRect), CRect(0, 0, c.clientInWindow.Width(), c.clientInWindow.Height()));
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(CPoint(origin), CPoint(30 + c.clientInWindow.left, 40 + c.clientInWindow.top));
    // The way back: the client size grown by the frame must give the window size, 194 x 83 to 200
    // x 108 for the caption with a modal frame. Only sizes are compared, because growing outwards
    // moves the corner to negative coordinates.
    RECT adjusted = CRect(0, 0, c.clientInWindow.Width(), c.clientInWindow.Height());
    ASSERT_TRUE(AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle));
    EXPECT_EQ(CRect(adjusted).Size(), CSize(200, 108));
  }
  // The metrics must agree with the table above, where 19 + 3 gives the 22 of the captioned modal
  // frame.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
}

TEST_F(WindowGeometryTest, OverlappedWindowsGetACaption) {
  // WS_OVERLAPPED is zero, so the style bits found below were added by the creation itself.
  WindowGuard window(MakeWindow(WindowRecipe("overlapped").Style(WS_OVERLAPPED).Rect(CRect(0, 0, 100, 100))));
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the test compares the whole mask; a
  // nonzero result could be the border alone.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_CLIPSIBLINGS);
}

TEST_F(WindowGeometryTest, ScreenAndClientCoordinatesGoThroughEveryParent) {
  WindowGuard top(MakeWindow(WindowRecipe("top").Style(WS_POPUP | WS_CAPTION).ExStyle(WS_EX_DLGMODALFRAME)
                                 .Rect(CRect(100, 50, 400, 300))));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_BORDER).Rect(CRect(10, 20, 110, 120)).Parent(top));
  HWND inner = MakeWindow(WindowRecipe("inner").Style(WS_CHILD).Rect(CRect(5, 5, 25, 25)).Parent(child));
  POINT point{2, 3};
  ASSERT_TRUE(ClientToScreen(inner, &point));
  // 100 + 3 (frame) + 10 + 1 (border) + 5 + 2, and 50 + 22 (frame and caption) + 20 + 1 + 5 + 3.
  EXPECT_EQ(CPoint(point), CPoint(121, 101));
  ASSERT_TRUE(ScreenToClient(inner, &point));
  EXPECT_EQ(CPoint(point), CPoint(2, 3));
  RECT rect{};
  GetWindowRect(inner, &rect);
  // The innermost window has no frame, so its corner is its client origin: 121 - 2 = 119 and 101 -
  // 3 = 98, with 20 added each way for its size.
  EXPECT_EQ(CRect(rect), CRect(119, 98, 139, 118));
}

// The steps build on each other, each starting from the rectangle the one before left, so they
// can't be reordered or dropped without changing what the later ones expect.
TEST_F(WindowGeometryTest, MovingSendsMoveAndSizeOnlyForWhatChanged) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 300, 300))));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(0, 0, 50, 50)).Parent(parent));
  struct Step {
    const char* what;
    std::function<BOOL()> act;
    std::vector<std::string> expected;
  };
  // The 99s are decoys for the arguments that SWP_NOSIZE and SWP_NOMOVE tell the call to ignore.
  // If one were used, the rectangle at the end would show it.
  const std::vector<Step> steps = {
      {"no change", [&] { return MoveWindow(child, 0, 0, 50, 50, TRUE); }, {}},
      {"move", [&] { return MoveWindow(child, 10, 0, 50, 50, TRUE); }, {"child WM_MOVE"}},
      {"size", [&] { return MoveWindow(child, 10, 0, 60, 50, TRUE); }, {"child WM_SIZE"}},
      {"both", [&] { return MoveWindow(child, 0, 5, 40, 40, TRUE); }, {"child WM_MOVE", "child WM_SIZE"}},
      {"NOSIZE", [&] { return SetWindowPos(child, nullptr, 7, 7, 99, 99, SWP_NOSIZE | SWP_NOZORDER); },
       {"child WM_MOVE"}},
      {"NOMOVE", [&] { return SetWindowPos(child, nullptr, 99, 99, 30, 30, SWP_NOMOVE | SWP_NOZORDER); },
       {"child WM_SIZE"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ClearLog();
    EXPECT_TRUE(step.act());
    EXPECT_EQ(Sequence(TakeLog(), {WM_MOVE, WM_SIZE}), step.expected);
  }
  RECT rect{};
  GetWindowRect(child, &rect);
  // Position (7, 7) comes from the NOSIZE step and size 30 x 30 from the NOMOVE step, hence 37 for
  // the right and bottom edges.
  EXPECT_EQ(CRect(rect), CRect(7, 7, 37, 37));
}

TEST_F(WindowGeometryTest, ZOrderFollowsCreationAndSetWindowPos) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 300, 300))));
  HWND a = MakeWindow(WindowRecipe("a").Style(WS_CHILD).Parent(parent));
  HWND b = MakeWindow(WindowRecipe("b").Style(WS_CHILD).Parent(parent));
  HWND c = MakeWindow(WindowRecipe("c").Style(WS_CHILD).Parent(parent));
  // Lists the children from top to bottom: GW_CHILD gives the topmost child and GW_HWNDNEXT the
  // one below it.
  auto order = [&] {
    std::vector<HWND> out;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
  };
  // The first child created is at the top, as the platform's tab order expects.
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  SetWindowPos(c, CWnd::wndTop.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  // A window given as the second argument is the one to go directly below, so a lands under b.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
  // With SWP_NOZORDER the second argument is ignored; without it b would go below c and the order
  // would become a, c, b.
  SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
}

TEST_F(WindowGeometryTest, TopmostWindowsStayAboveTheOthers) {
  WindowGuard topmost(MakeWindow(WindowRecipe("topmost").ExStyle(WS_EX_TOPMOST)));
  WindowGuard plain(MakeWindow(WindowRecipe("plain")));
  // GW_HWNDPREV gives the window directly above. The plain window was created later and still
  // starts below the topmost one.
  EXPECT_EQ(GetWindow(plain, GW_HWNDPREV), topmost.get());
  // HWND_TOP raises a window only within its own group, so the plain one stays under the topmost
  // one. HWND_TOPMOST below moves it into the topmost group, in front of the window already there,
  // and sets the style bit.
  SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(plain, GW_HWNDPREV), topmost.get());
  SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDPREV), plain.get());
  EXPECT_TRUE(GetWindowLongPtrA(plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(WindowGeometryTest, ShowingAndHidingTellTheWindowAndChangeVisibility) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Style(WS_POPUP)));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Parent(parent));
  // A child with WS_VISIBLE is not visible while its parent is hidden.
  EXPECT_FALSE(IsWindowVisible(child));
  ClearLog();
  // ShowWindow returns whether the window was visible before, not whether the call worked: FALSE
  // for the hidden parent, then TRUE when it is shown a second time.
  EXPECT_FALSE(ShowWindow(parent, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(parent, SW_SHOWNA));
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  // The second SW_SHOWNA changes nothing and sends nothing, and the child gets no message when its
  // parent appears, though its visibility changes with it.
  EXPECT_THAT(Sequence(TakeLog(), {WM_SHOWWINDOW}), ElementsAre("parent WM_SHOWWINDOW", "child WM_SHOWWINDOW"));
  EXPECT_TRUE(SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(Headless().ShownRect(parent).Width() > 0);
  ShowWindow(parent, SW_HIDE);
  EXPECT_TRUE(Headless().ShownRect(parent).IsRectEmpty());
}

TEST_F(WindowGeometryTest, PlacementRoundTripsAndNeedsItsLength) {
  WindowGuard window(MakeWindow(WindowRecipe("placed").Style(WS_POPUP | WS_CAPTION).Rect(CRect(20, 30, 220, 180))));
  WINDOWPLACEMENT placement{};
  // The length is still zero here, and the call is refused until it holds the size of the struct.
  EXPECT_FALSE(GetWindowPlacement(window, &placement));
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(window, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(20, 30, 220, 180));
  EXPECT_EQ(CPoint(placement.ptMinPosition), CPoint(-1, -1));

  // Only the rectangle changes; the other fields stay as GetWindowPlacement filled them in. It is
  // the whole window rectangle, frame included, as the check against GetWindowRect shows.
  placement.rcNormalPosition = CRect(5, 6, 105, 86);
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(CRect(rect), CRect(5, 6, 105, 86));
  placement.length = 40;
  EXPECT_FALSE(SetWindowPlacement(window, &placement));
}

TEST_F(WindowGeometryTest, TextIdsAndEnablingGoThroughTheirMessages) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent")));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Parent(parent).Id(1042));
  EXPECT_EQ(GetDlgItem(parent, 1042), child);
  EXPECT_EQ(GetDlgCtrlID(child), 1042);
  EXPECT_EQ(GetDlgItem(parent, 7), nullptr);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_FALSE(IsChild(child, parent));

  ClearLog();
  ASSERT_TRUE(SetWindowTextA(child, "Player"));
  char text[16] = {};
  // The count returned leaves out the terminating null. With a buffer of 4 the text is cut to 3
  // characters so that the null still fits.
  EXPECT_EQ(GetWindowTextA(child, text, sizeof text), 6);
  EXPECT_STREQ(text, "Player");
  EXPECT_EQ(GetWindowTextA(child, text, 4), 3);
  EXPECT_STREQ(text, "Pla");
  CString whole;
  CWnd::FromHandle(child)->GetWindowText(whole);
  EXPECT_EQ(whole, "Player");

  // EnableWindow returns whether the window was disabled before the call, so the first call gives
  // FALSE and the next two TRUE. The repeated disabling changes nothing and sends no message,
  // which leaves two WM_ENABLE in the log.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, FALSE));
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
  EXPECT_THAT(Sequence(TakeLog(), {WM_SETTEXT, WM_ENABLE}),
              ElementsAre("child WM_SETTEXT", "child WM_ENABLE", "child WM_ENABLE"));
}

}  // namespace
