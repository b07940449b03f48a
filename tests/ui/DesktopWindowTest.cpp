// Windows as the desktop and the user handle them: the caption moves its window, the close box
// closes it, sizing edges and corners size it (each in a loop of its own, as the platform's
// default processing runs them), and what the desktop does to a shown window (a window manager's
// move, resize or close, injected through the headless presenter) reaches the window as
// WM_MOVE, WM_SIZE and WM_CLOSE. The desktop shows the window's text as its title.
#include <gmock/gmock.h>

#include "platform/gdi/WinGdi.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using plat::MouseButton;
using namespace uitest;

constexpr DWORD kFramed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
const CRect kRect(100, 100, 400, 300);
constexpr COLORREF kGreen = RGB(0, 200, 0);
// With a sizing frame of 4 and the 19-pixel caption.
constexpr int kFrame = 4, kTop = 4 + 19;
const CPoint kCaption(200, 110);
const CPoint kCloseBox(386, 113);  // the middle of the box at (378, 106)-(394, 120)

CRect WindowRectOf(HWND window) {
  CRect rect;
  GetWindowRect(window, &rect);
  return rect;
}

// The last logged `message` of the log.
Logged Last(const std::vector<Logged>& log, UINT message) {
  Logged found;
  for (const Logged& entry : log)
    if (entry.message == message) found = entry;
  EXPECT_EQ(found.message, message) << MessageName(message) << " never came";
  return found;
}

CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }
CSize SizeOf(LPARAM lParam) { return CSize(LOWORD(lParam), HIWORD(lParam)); }

class DesktopWindowTest : public WatchedTest {
 protected:
  void SetUp() override {
    PumpPending();
    ClearLog();
  }

  // A framed window that paints its client area green and counts its paints.
  HWND MakeFramed(DWORD style = kFramed, const char* name = "framed") {
    return MakeWindow(WindowRecipe(name).Style(style).Rect(kRect).Handle(
        [this](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (m != WM_PAINT) return std::nullopt;
          PAINTSTRUCT paint;
          HDC dc = BeginPaint(w, &paint);
          HBRUSH brush = CreateSolidBrush(kGreen);
          FillRect(dc, &paint.rcPaint, brush);
          DeleteObject(brush);
          EndPaint(w, &paint);
          m_paints.push_back(paint.rcPaint);
          return 0;
        }));
  }

  // Presses the left button at `from`, moves to `to` and releases it there, as a hand does.
  static void Drag(CPoint from, CPoint to) {
    Headless().MoveMouse(from);
    Headless().Press(MouseButton::Left);
    Headless().MoveMouse(to);
    Headless().Release(MouseButton::Left);
    PumpPending();
  }

  std::vector<CRect> m_paints;
};

TEST_F(DesktopWindowTest, TheFrameAnswersWhereAPointLies) {
  struct Case {
    CPoint point;  // window coordinates of a 300 x 200 window
    DWORD style;
    LRESULT hit;
  };
  const DWORD dialog = WS_POPUP | WS_CAPTION;
  const Case cases[] = {
      {{150, 10}, kFramed, HTCAPTION},   {{286, 13}, kFramed, HTCLOSE},       {{277, 13}, kFramed, HTCAPTION},
      {{286, 13}, dialog, HTCAPTION},    {{150, 100}, kFramed, HTCLIENT},     {{1, 100}, kFramed, HTLEFT},
      {{298, 100}, kFramed, HTRIGHT},    {{150, 1}, kFramed, HTTOP},          {{150, 198}, kFramed, HTBOTTOM},
      {{1, 1}, kFramed, HTTOPLEFT},      {{10, 1}, kFramed, HTTOPLEFT},       {{1, 15}, kFramed, HTTOPLEFT},
      {{298, 1}, kFramed, HTTOPRIGHT},   {{1, 198}, kFramed, HTBOTTOMLEFT},   {{290, 198}, kFramed, HTBOTTOMRIGHT},
      {{298, 190}, kFramed, HTBOTTOMRIGHT}, {{1, 100}, dialog, HTBORDER},     {{300, 100}, kFramed, HTNOWHERE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::NonClientHitTest(c.style, 0, CSize(300, 200), c.point), c.hit)
        << c.point.x << "," << c.point.y << " style 0x" << std::hex << c.style;

  // The close box is drawn where it answers: the cross in black on the face of a raised button.
  WindowGuard window(MakeFramed());
  PumpPending();
  EXPECT_EQ(ShownWindowPixel(window, 282, 9), RGB(0, 0, 0));
  EXPECT_EQ(ShownWindowPixel(window, 280, 16), RGB(192, 192, 192));
  EXPECT_EQ(ShownWindowPixel(window, 279, 7), RGB(255, 255, 255));
  EXPECT_EQ(ShownWindowPixel(window, 293, 19), RGB(0, 0, 0));

  // Over a sizing edge or corner the pointer is the double arrow that says which way it sizes.
  const struct {
    CPoint screen;
    plat::CursorShape shape;
  } cursors[] = {{{398, 200}, plat::CursorShape::SizeWE},   {{250, 101}, plat::CursorShape::SizeNS},
                 {{398, 298}, plat::CursorShape::SizeNWSE}, {{101, 298}, plat::CursorShape::SizeNESW},
                 {kCaption, plat::CursorShape::Arrow}};
  for (const auto& c : cursors) {
    Headless().MoveMouse(c.screen);
    PumpPending();
    EXPECT_EQ(Headless().Cursor(), c.shape) << c.screen.x << "," << c.screen.y;
  }
}

TEST_F(DesktopWindowTest, DraggingTheCaptionMovesTheWindowAndEscapePutsItBack) {
  WindowGuard window(MakeFramed());
  PumpPending();
  ClearLog();
  Drag(kCaption, kCaption + CPoint(60, 40));
  const CRect moved(160, 140, 460, 340);
  EXPECT_EQ(WindowRectOf(window), moved);
  EXPECT_EQ(Headless().ShownRect(window), moved);
  std::vector<Logged> log = TakeLog();
  EXPECT_THAT(Sequence(log, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVE, WM_SIZE,
                             WM_EXITSIZEMOVE, WM_LBUTTONUP}),
              ElementsAre("framed WM_NCLBUTTONDOWN", "framed WM_SYSCOMMAND", "framed WM_ENTERSIZEMOVE",
                          "framed WM_MOVING", "framed WM_MOVE", "framed WM_EXITSIZEMOVE"));
  EXPECT_EQ(Last(log, WM_NCLBUTTONDOWN).wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(Last(log, WM_SYSCOMMAND).wParam, SC_MOVE | HTCAPTION);
  EXPECT_EQ(PointOf(Last(log, WM_MOVE).lParam), CPoint(160 + kFrame, 140 + kTop));
  EXPECT_EQ(GetCapture(), nullptr);

  // Escape while dragging puts the window back where the drag started.
  Headless().MoveMouse(kCaption + CPoint(60, 40));
  Headless().Press(MouseButton::Left);
  Headless().MoveMouse(CPoint(500, 500));
  Headless().Key(VK_ESCAPE);
  Headless().Release(MouseButton::Left);
  PumpPending();
  EXPECT_EQ(WindowRectOf(window), moved);
  EXPECT_EQ(Headless().ShownRect(window), moved);
}

TEST_F(DesktopWindowTest, DraggingASizingEdgeOrCornerSizesTheWindow) {
  struct Case {
    const char* what;
    CPoint from;
    CPoint by;
    WPARAM edge;
    CRect sized;
  };
  const Case cases[] = {
      {"right edge", {398, 200}, {50, 30}, WMSZ_RIGHT, {100, 100, 450, 300}},
      {"bottom edge", {250, 298}, {50, 30}, WMSZ_BOTTOM, {100, 100, 400, 330}},
      {"left edge", {101, 200}, {-20, 5}, WMSZ_LEFT, {80, 100, 400, 300}},
      {"top edge", {250, 101}, {-10, -10}, WMSZ_TOP, {100, 90, 400, 300}},
      {"bottom-right corner", {398, 298}, {50, 30}, WMSZ_BOTTOMRIGHT, {100, 100, 450, 330}},
      {"top-left corner", {101, 101}, {10, 10}, WMSZ_TOPLEFT, {110, 110, 400, 300}},
      {"no narrower than the minimum", {398, 200}, {-250, 0}, WMSZ_RIGHT, {100, 100, 212, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowGuard window(MakeFramed());
    PumpPending();
    ClearLog();
    Drag(c.from, c.from + c.by);
    EXPECT_EQ(WindowRectOf(window), c.sized);
    EXPECT_EQ(Headless().ShownRect(window), c.sized);
    std::vector<Logged> log = TakeLog();
    EXPECT_EQ(Last(log, WM_SYSCOMMAND).wParam, SC_SIZE | c.edge);
    EXPECT_EQ(Last(log, WM_SIZING).wParam, c.edge);
    CRect client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.Size(), CSize(c.sized.Width() - 2 * kFrame, c.sized.Height() - kTop - kFrame));
    EXPECT_EQ(SizeOf(Last(log, WM_SIZE).lParam), client.Size());
    EXPECT_EQ(ShownPixel(window, client.right - 1, client.bottom - 1), kGreen);
  }
}

TEST_F(DesktopWindowTest, TheCloseBoxClosesWhenReleasedOnIt) {
  WindowGuard window(MakeFramed());
  PumpPending();
  // Pressed, then released away from it: nothing closes.
  Drag(kCloseBox, CPoint(250, 200));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(WindowRectOf(window), kRect);
  ClearLog();
  Drag(kCloseBox, kCloseBox);
  std::vector<Logged> log = TakeLog();
  EXPECT_THAT(Sequence(log, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              ElementsAre("framed WM_NCLBUTTONDOWN", "framed WM_SYSCOMMAND", "framed WM_CLOSE", "framed WM_DESTROY"));
  EXPECT_EQ(Last(log, WM_NCLBUTTONDOWN).wParam, static_cast<WPARAM>(HTCLOSE));
  EXPECT_EQ(Last(log, WM_SYSCOMMAND).wParam, SC_CLOSE);
  EXPECT_FALSE(IsWindow(window));

  // Without a system menu there is no close box: the same click is one on the caption.
  WindowGuard dialog(MakeFramed(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, "dialog"));
  PumpPending();
  Drag(kCloseBox, kCloseBox);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(WindowRectOf(dialog), kRect);
}

TEST_F(DesktopWindowTest, TheDesktopsMovesAndResizesReachTheWindow) {
  WindowGuard window(MakeFramed());
  PumpPending();
  EXPECT_TRUE(Headless().Resizable(window));
  EXPECT_EQ(Headless().Title(window), "framed");
  ClearLog();
  m_paints.clear();

  const CRect placed(50, 60, 450, 360);
  ASSERT_TRUE(Headless().DesktopPlace(window, placed));
  PumpPending();
  EXPECT_EQ(WindowRectOf(window), placed);
  EXPECT_EQ(Headless().ShownRect(window), placed) << "the desktop's place stands";
  std::vector<Logged> log = TakeLog();
  EXPECT_EQ(PointOf(Last(log, WM_MOVE).lParam), CPoint(50 + kFrame, 60 + kTop));
  const CSize client(400 - 2 * kFrame, 300 - kTop - kFrame);
  EXPECT_EQ(SizeOf(Last(log, WM_SIZE).lParam), client);
  // Repainted whole, the old part too, and the new part is on the screen.
  ASSERT_FALSE(m_paints.empty());
  EXPECT_EQ(m_paints.back(), CRect(CPoint(0, 0), client));
  EXPECT_EQ(ShownPixel(window, client.cx - 1, client.cy - 1), kGreen);
  EXPECT_EQ(ShownWindowPixel(window, 399, 299), RGB(0, 0, 0)) << "the frame is drawn at the new size";

  // A move alone sends no WM_SIZE.
  ASSERT_TRUE(Headless().DesktopPlace(window, CRect(CPoint(70, 80), placed.Size())));
  PumpPending();
  log = TakeLog();
  EXPECT_THAT(Sequence(log, {WM_MOVE, WM_SIZE}), ElementsAre("framed WM_MOVE"));
  EXPECT_EQ(WindowRectOf(window), CRect(CPoint(70, 80), placed.Size()));

  EXPECT_FALSE(Headless().DesktopPlace(window, CRect(10, 10, 10, 40))) << "an empty rectangle is no place";
  EXPECT_FALSE(Headless().DesktopPlace(reinterpret_cast<HWND>(0x4), placed)) << "not shown";
}

TEST_F(DesktopWindowTest, TheDesktopsCloseRequestIsWmClose) {
  // A window that keeps itself open when asked to close stays.
  bool asked = false;
  WindowGuard stubborn(MakeWindow(WindowRecipe("stubborn").Style(kFramed).Rect(kRect).Handle(
      [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_CLOSE) return std::nullopt;
        asked = true;
        return 0;
      })));
  PumpPending();
  ASSERT_TRUE(Headless().DesktopClose(stubborn));
  PumpPending();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(IsWindow(stubborn));

  // Left to the default, the close destroys it.
  WindowGuard window(MakeFramed());
  PumpPending();
  ClearLog();
  ASSERT_TRUE(Headless().DesktopClose(window));
  PumpPending();
  std::vector<Logged> log = TakeLog();
  EXPECT_THAT(Sequence(log, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              ElementsAre("framed WM_SYSCOMMAND", "framed WM_CLOSE", "framed WM_DESTROY"));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(Headless().DesktopClose(window)) << "no longer shown";

  // A window without a system menu shows no close box, and the desktop cannot close it either.
  WindowGuard popup(MakeFramed(WS_POPUP | WS_CAPTION | WS_VISIBLE, "popup"));
  PumpPending();
  ClearLog();
  ASSERT_TRUE(Headless().DesktopClose(popup));
  PumpPending();
  EXPECT_THAT(Sequence(TakeLog(), {WM_SYSCOMMAND, WM_CLOSE}), ElementsAre());
  EXPECT_TRUE(IsWindow(popup));
}

TEST_F(DesktopWindowTest, AltF4ClosesTheTopLevelWindowOfTheFocusAsTheCloseBoxDoes) {
  WindowGuard window(MakeFramed());
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(10, 10, 60, 60)).Parent(window));
  WindowGuard popup(MakeFramed(WS_POPUP | WS_CAPTION | WS_VISIBLE, "popup"));
  PumpPending();
  // Without a system menu nothing closes.
  SetFocus(popup);
  Headless().Key(VK_F4, plat::KeyModifiers::Alt);
  PumpPending();
  EXPECT_TRUE(IsWindow(popup));
  SetFocus(child);
  ClearLog();
  Headless().Key(VK_F4, plat::KeyModifiers::Alt);
  PumpPending();
  EXPECT_THAT(Sequence(TakeLog(), {WM_SYSCOMMAND, WM_CLOSE}), ElementsAre("framed WM_SYSCOMMAND", "framed WM_CLOSE"));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindow(popup));
}

TEST_F(DesktopWindowTest, TheDesktopShowsTheTextAsTitleAndSizesOnlySizingFrames) {
  WindowGuard window(MakeFramed());
  WindowGuard dialog(MakeFramed(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, "dialog"));
  PumpPending();
  EXPECT_TRUE(Headless().Resizable(window));
  EXPECT_FALSE(Headless().Resizable(dialog));
  SetWindowTextA(window, "Clip - Player");
  EXPECT_EQ(Headless().Title(window), "Clip - Player");
  // Hidden and shown again, the title comes along.
  ShowWindow(window, SW_HIDE);
  SetWindowTextA(window, "Again");
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(Headless().Title(window), "Again");
}

}  // namespace
