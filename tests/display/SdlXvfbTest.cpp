// The SDL presenter on a real X server (a private Xvfb): a window's pixels reach the X screen,
// and real X input, made with the XTest extension, travels X -> SDL -> the presenter's
// translation -> screen input at the right screen points.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/DisplayTestSupport.h"
#include "display/XTestClient.h"
#include "display/XvfbServer.h"
#include "os/OsTestSupport.h"
#include "platform/display/SdlPresenter.h"
#include "platform/core/VirtualKeys.h"

namespace {

using displaytest::FakeWindow;
using displaytest::FilledSurface;
using displaytest::XvfbServer;
using plat::InputKind;
using plat::MouseButton;
using plat::ScreenInput;

// One X server is shared by the suite, while the presenter and the XTest client are made anew for
// each test. The client plays the user: it moves the pointer, presses keys and reads the screen
// through the X server, independently of the presenter.
class SdlOnXvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the Xvfb program the pointer stays null, which SetUp takes as the sign to skip.
    if (!XvfbServer::Program().empty()) s_server = std::make_unique<XvfbServer>();
  }
  static void TearDownTestSuite() { s_server.reset(); }

  void SetUp() override {
    if (!s_server)
      GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to test on";
    // A missing Xvfb skips the test, but one that is installed and does not run is a failure.
    ASSERT_TRUE(s_server->Running()) << s_server->Error();
    // These settings have to be in place before the presenter is created, because SDL reads them
    // when it picks a driver. The other two variables get no value, so that neither a Wayland
    // session nor a forced driver leads SDL away from this server.
    m_env.emplace_back(std::make_unique<ostest::ScopedEnv>("DISPLAY", s_server->Display()));
    m_env.emplace_back(std::make_unique<ostest::ScopedEnv>("WAYLAND_DISPLAY", std::nullopt));
    m_env.emplace_back(std::make_unique<ostest::ScopedEnv>("SDL_VIDEODRIVER", std::nullopt));
    std::string error;
    m_presenter = plat::SdlPresenter::Create(m_sink.Sink(), &error);
    ASSERT_TRUE(m_presenter) << error;
    // Confirms that the choice left to SDL ended at X11.
    ASSERT_STREQ(m_presenter->VideoDriver(), "x11");
    m_x = std::make_unique<displaytest::XTestClient>(s_server->Display());
    ASSERT_TRUE(m_x->Ready()) << m_x->Error();
  }

  // Runs after a skipped or failed SetUp as well, when these pointers may still be null; reset
  // accepts that. Both connections close here, while the shared server is still up.
  void TearDown() override {
    m_x.reset();
    m_presenter.reset();
  }

  // Shows the test window with known pixels at its place on the screen.
  std::shared_ptr<plat::Surface> ShowTestWindow() {
    // The window is 64x48, so the quadrants are 32x24. Red fills everything first and stays at the
    // top left and bottom right.
    auto surface = FilledSurface(kRect.Width(), kRect.Height(), RGB(200, 30, 20));
    displaytest::Fill(*surface, CRect(32, 0, 64, 24), RGB(20, 180, 40));
    displaytest::Fill(*surface, CRect(0, 24, 32, 48), RGB(10, 20, 250));
    m_presenter->ShowWindow(m_window, kRect, surface);
    m_presenter->PumpInput(0);
    // The surface is handed back so that a test can draw into it and present the change.
    return surface;
  }

  COLORREF ScreenPixel(int x, int y) { return m_x->ScreenPixel(x, y); }

  void PointerTo(CPoint screen) { m_x->MovePointer(screen.x, screen.y); }

  bool Recorded(InputKind kind, size_t count = 1) {
    size_t seen = 0;
    // The comparison adds 1 for a match and 0 otherwise. The result means "at least count", so
    // further inputs of the same kind do not matter.
    for (const ScreenInput& input : m_sink.Inputs()) seen += input.kind == kind;
    return seen >= count;
  }

  static inline std::unique_ptr<XvfbServer> s_server;
  // 264 - 200 = 64 wide and 148 - 100 = 48 high. The right and bottom edges are exclusive, so the
  // last pixel on the screen is 263,147.
  static inline const CRect kRect{200, 100, 264, 148};
  // Filled in SetUp rather than built as plain members, because the display name comes from the
  // running server.
  std::vector<std::unique_ptr<ostest::ScopedEnv>> m_env;
  displaytest::RecordingSink m_sink;
  std::unique_ptr<plat::SdlPresenter> m_presenter;
  std::unique_ptr<displaytest::XTestClient> m_x;
  HWND m_window = FakeWindow(1);
};

// These numbers have to match the screen the test server is started with.
TEST_F(SdlOnXvfb, ScreenIsTheXScreen) { EXPECT_EQ(m_presenter->ScreenSize(), CSize(1024, 768)); }

TEST_F(SdlOnXvfb, WindowPixelsReachTheXScreen) {
  auto surface = ShowTestWindow();
  // First the picture the presenter holds, then the X screen itself, so a failure tells on which
  // side the pixels were lost.
  auto held = m_presenter->ReadBack(m_window);
  ASSERT_TRUE(held);
  ASSERT_EQ(held->Width(), kRect.Width());
  for (CPoint p : {CPoint(0, 0), CPoint(40, 5), CPoint(5, 40), CPoint(63, 47)})
    EXPECT_EQ(held->PixelAt(p.x, p.y), surface->PixelAt(p.x, p.y)) << p.x << "," << p.y;
  // What the X server shows: the same pixels where the window is, nothing of it outside.
  struct Probe {
    CPoint screen;
    COLORREF color;
  };
  // Screen points are the window's origin plus the point in it: 240,105 is 40,5 in the window,
  // which is green. The last two probes lie one pixel past the right edge and one before the left
  // edge, where the bare screen is black.
  const Probe kProbes[] = {{{200, 100}, RGB(200, 30, 20)}, {{240, 105}, RGB(20, 180, 40)},
                           {{205, 140}, RGB(10, 20, 250)}, {{263, 147}, RGB(200, 30, 20)},
                           {{264, 147}, RGB(0, 0, 0)},     {{199, 100}, RGB(0, 0, 0)}};
  // The window is drawn over one X connection and read over another, so its pixels may take a
  // moment to appear. Green cannot be mistaken for the black background, which makes it a good
  // sign to wait for.
  bool shown = displaytest::PumpUntil(*m_presenter,
                                      [&] { return ScreenPixel(240, 105) == RGB(20, 180, 40); });
  ASSERT_TRUE(shown) << "the window's pixels never reached the X screen";
  for (const Probe& probe : kProbes)
    EXPECT_EQ(ScreenPixel(probe.screen.x, probe.screen.y), probe.color)
        << probe.screen.x << "," << probe.screen.y;

  // A presented change shows up on the X screen too.
  displaytest::Fill(*surface, CRect(0, 0, 8, 8), RGB(255, 255, 0));
  // The change covers screen x 200 to 207 and y 100 to 107, so 203,103 turns yellow and 210,103
  // stays red. The screen is read with no pump in between, which relies on Present having
  // delivered the pixels when it returns.
  m_presenter->Present(m_window, CRect(0, 0, 8, 8));
  EXPECT_EQ(ScreenPixel(203, 103), RGB(255, 255, 0));
  EXPECT_EQ(ScreenPixel(210, 103), RGB(200, 30, 20));
}

TEST_F(SdlOnXvfb, ClicksTravelFromXToScreenInput) {
  ShowTestWindow();
  struct Case {
    unsigned xButton;
    MouseButton button;
  };
  // X numbers the buttons 1 for left, 2 for middle and 3 for right.
  const Case kCases[] = {{1, MouseButton::Left}, {3, MouseButton::Right}, {2, MouseButton::Middle}};
  CPoint point(210, 120);
  PointerTo(point);
  for (const Case& c : kCases) {
    // Without this, the release recorded in the previous round would end the wait below at once.
    m_sink.Clear();
    m_x->Button(c.xButton, true);
    m_x->Button(c.xButton, false);
    // Waiting for the release is enough, because the press was sent before it and arrives first.
    ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::ButtonUp); }))
        << "X button " << c.xButton << " never arrived";
    auto inputs = m_sink.Inputs();
    auto down = displaytest::FirstOf(inputs, InputKind::ButtonDown);
    auto up = displaytest::FirstOf(inputs, InputKind::ButtonUp);
    ASSERT_TRUE(down && up);
    EXPECT_EQ(down->button, c.button);
    EXPECT_EQ(down->screen, point);
    EXPECT_EQ(up->button, c.button);
    EXPECT_EQ(up->screen, point);
  }

  // The pointer moving inside the window arrives at screen points; the wheel too.
  m_sink.Clear();
  PointerTo(CPoint(250, 140));
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] {
    // FirstOf looks at the earliest move in the sink, so the sink has to be cleared before the
    // pointer moves, or an older move would be compared.
    auto move = displaytest::FirstOf(m_sink.Inputs(), InputKind::MouseMove);
    return move && move->screen == CPoint(250, 140);
  }));
  // X reports a wheel notch away from the user as a press and release of button 4. One notch has
  // to give a delta of 120.
  m_x->Button(4, true);
  m_x->Button(4, false);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::Wheel); }));
  auto wheel = displaytest::FirstOf(m_sink.Inputs(), InputKind::Wheel);
  EXPECT_EQ(wheel->wheelDelta, 120);
  EXPECT_EQ(wheel->screen, CPoint(250, 140));
}

TEST_F(SdlOnXvfb, KeysTravelFromXToScreenInput) {
  ShowTestWindow();
  // While X's focus follows the pointer, as it does by default, keys go to the window under it, so
  // the pointer is placed inside the window first.
  PointerTo(CPoint(220, 110));
  // Shift goes down first and comes up last, so it is held for both the press and the release of
  // F10.
  for (const char* key : {"Shift_L", "F10"}) m_x->Key(key, true);
  for (const char* key : {"F10", "Shift_L"}) m_x->Key(key, false);
  m_x->Key("a", true);
  m_x->Key("a", false);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] {
    // Three releases are due, for F10, Shift and a. The text arrives as an event of its own, so it
    // is waited for separately.
    return Recorded(InputKind::KeyUp, 3) && Recorded(InputKind::Character);
  })) << "the keys never arrived";
  std::vector<ScreenInput> keys;
  for (const ScreenInput& input : m_sink.Inputs())
    if (input.kind == InputKind::KeyDown || input.kind == InputKind::KeyUp) keys.push_back(input);
  // Three keys, down and up, make six. The count also has to match the table below, which is read
  // with the same index.
  ASSERT_EQ(keys.size(), 6u);
  // The shift flag is the state after the event: true for the press of Shift itself and false for
  // its release.
  const struct {
    InputKind kind;
    UINT vk;
    bool shift;
  } kExpected[] = {{InputKind::KeyDown, VK_SHIFT, true}, {InputKind::KeyDown, VK_F10, true},
                   {InputKind::KeyUp, VK_F10, true},     {InputKind::KeyUp, VK_SHIFT, false},
                   {InputKind::KeyDown, 'A', false},     {InputKind::KeyUp, 'A', false}};
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].kind, kExpected[i].kind) << i;
    EXPECT_EQ(keys[i].virtualKey, kExpected[i].vk) << i;
    EXPECT_EQ(keys[i].shift, kExpected[i].shift) << i;
  }
  auto typed = displaytest::FirstOf(m_sink.Inputs(), InputKind::Character);
  // Lower case, because Shift was released before this key was pressed.
  EXPECT_EQ(typed->character, U'a');
}

TEST_F(SdlOnXvfb, TheWindowManagersMovesResizesAndClosesBecomeDesktopInput) {
  ShowTestWindow();
  const unsigned long x = displaytest::XTestClient::XWindowOf(m_presenter->SdlWindow(m_window));
  ASSERT_NE(x, 0u);
  m_presenter->SetWindowTitle(m_window, "Clip - Player");
  EXPECT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return m_x->WindowName(x) == "Clip - Player"; }));
  EXPECT_TRUE(m_x->SizeFixed(x));
  m_presenter->SetWindowResizable(m_window, true);
  m_presenter->PumpInput(0);
  EXPECT_FALSE(m_x->SizeFixed(x)) << "a sizing frame lets the window manager resize it";

  // A move the window system asked for is not handed back; what X did to the window is, with
  // the rectangle it has now.
  m_sink.Clear();
  m_presenter->MoveWindow(m_window, CRect(220, 120, 284, 168));
  const CRect byX(300, 200, 400, 260);
  m_x->MoveResizeWindow(x, byX);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] {
    auto placed = displaytest::FirstOf(m_sink.Inputs(), InputKind::DesktopPlaced);
    return placed && placed->placed == byX;
  })) << "the X move never arrived";
  for (const ScreenInput& input : m_sink.Inputs()) {
    if (input.kind != InputKind::DesktopPlaced) continue;
    EXPECT_EQ(input.window, m_window);
    EXPECT_EQ(input.placed, byX) << "only the X move is handed on";
  }
  // A click there is at the new place.
  m_sink.Clear();
  PointerTo(CPoint(310, 210));
  m_x->Button(1, true);
  m_x->Button(1, false);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::ButtonUp); }));
  EXPECT_EQ(displaytest::FirstOf(m_sink.Inputs(), InputKind::ButtonDown)->screen, CPoint(310, 210));

  m_sink.Clear();
  m_x->RequestClose(x);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::DesktopClose); }))
      << "the close request never arrived";
  EXPECT_EQ(displaytest::FirstOf(m_sink.Inputs(), InputKind::DesktopClose)->window, m_window);
}

TEST_F(SdlOnXvfb, CursorShapesAreSdlSystemCursors) {
  ShowTestWindow();
  m_presenter->SetCursor(plat::CursorShape::Hand);
  SDL_Cursor* hand = SDL_GetCursor();
  m_presenter->SetCursor(plat::CursorShape::Arrow);
  SDL_Cursor* arrow = SDL_GetCursor();
  EXPECT_NE(hand, arrow);
  EXPECT_NE(hand, SDL_GetDefaultCursor());
  m_presenter->SetCursor(plat::CursorShape::Hand);
  EXPECT_EQ(SDL_GetCursor(), hand);
  // The sizing arrows are cursors of their own, each made once.
  std::vector<SDL_Cursor*> seen = {hand, arrow};
  for (plat::CursorShape shape : {plat::CursorShape::SizeWE, plat::CursorShape::SizeNS, plat::CursorShape::SizeNWSE,
                                  plat::CursorShape::SizeNESW}) {
    m_presenter->SetCursor(shape);
    SDL_Cursor* cursor = SDL_GetCursor();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), cursor), 0) << static_cast<int>(shape);
    seen.push_back(cursor);
    m_presenter->SetCursor(shape);
    EXPECT_EQ(SDL_GetCursor(), cursor);
  }
}

// A popup that holds the keyboard (no window manager gives it back) goes at a press beside it,
// as the window system hides it on the activation that press makes; the finger comes up after
// the popup went. The release still arrives, and so does the next click.
TEST_F(SdlOnXvfb, TheClickAfterAPopupThatWentAtThePressArrives) {
  ShowTestWindow();
  const HWND popup = FakeWindow(2);
  m_presenter->ShowWindow(popup, CRect(400, 300, 440, 380), FilledSurface(40, 80, RGB(192, 192, 192)));
  m_presenter->FocusWindow(popup);
  SDL_Window* popupSdl = m_presenter->SdlWindow(popup);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return SDL_GetKeyboardFocus() == popupSdl; }))
      << "the popup never had the keyboard";
  // The popup opened under the pointer, which then goes to the window beside it.
  PointerTo(CPoint(420, 340));
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return SDL_GetMouseFocus() == popupSdl; }));
  PointerTo(CPoint(210, 120));
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return SDL_GetMouseFocus() == m_presenter->SdlWindow(m_window); }));
  m_sink.Clear();
  m_x->Button(1, true);
  ASSERT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::ButtonDown); }));
  m_x->Button(1, false);
  m_presenter->HideWindow(popup);
  EXPECT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::ButtonUp); }))
      << "the release went with the popup";
  m_x->Button(1, true);
  m_x->Button(1, false);
  EXPECT_TRUE(displaytest::PumpUntil(*m_presenter, [&] { return Recorded(InputKind::ButtonDown, 2); }))
      << "the next press was taken for no change";
}

// Without a window manager the X focus of a window that goes would revert to nothing, and keys
// typed before the window system activates the next window would be lost: it passes on first.
TEST_F(SdlOnXvfb, TheKeyboardPassesBeforeAWindowThatHasItGoes) {
  ShowTestWindow();
  m_presenter->FocusWindow(m_window);
  const unsigned long main = displaytest::XTestClient::XWindowOf(m_presenter->SdlWindow(m_window));
  struct Case {
    const char* what;
    bool popupFocused;  // the window system had given the popup the keyboard too
  };
  const Case kCases[] = {{"a popup SDL gave the keyboard to", false}, {"the focused popup", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const HWND popup = FakeWindow(3);
    m_presenter->ShowWindow(popup, CRect(400, 300, 440, 380), FilledSurface(40, 80, RGB(192, 192, 192)));
    const unsigned long popupX = displaytest::XTestClient::XWindowOf(m_presenter->SdlWindow(popup));
    if (c.popupFocused) m_presenter->FocusWindow(popup);
    m_presenter->PumpInput(0);
    ASSERT_EQ(m_x->FocusedXWindow(), popupX);
    m_presenter->HideWindow(popup);
    EXPECT_EQ(m_x->FocusedXWindow(), main);
    m_presenter->FocusWindow(m_window);
    m_presenter->PumpInput(0);
  }
}

// SDL's wake-up of the thread waiting for X events, sent from the thread that posted, may reach
// a window the waiting thread has just destroyed; the server's BadWindow ends nothing.
TEST_F(SdlOnXvfb, AWakeUpThatReachesAGoneWindowEndsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const HWND popup = FakeWindow(4);
        m_presenter->ShowWindow(popup, CRect(400, 300, 440, 380), FilledSurface(40, 80, RGB(192, 192, 192)));
        const unsigned long gone = displaytest::XTestClient::XWindowOf(m_presenter->SdlWindow(popup));
        m_presenter->HideWindow(popup);
        m_x->SendEmptyClientMessage(gone);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
