// The SDL presenter on SDL's offscreen video driver, which needs no display: windows and their
// pixels as SDL holds them, input pushed into SDL's queue coming out as screen input, full
// screen, and a waiting pump woken from another thread.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "display/DisplayTestSupport.h"
#include "os/OsTestSupport.h"
#include "platform/display/SdlPresenter.h"
#include "platform/core/VirtualKeys.h"

namespace {

using displaytest::FakeWindow;
using displaytest::FilledSurface;
using plat::InputKind;
using plat::SdlPresenter;

// Drives a real SdlPresenter on the offscreen driver and compares what SDL holds with what was
// asked for. The fixture sets the driver before it creates the presenter, and a recording sink
// collects the input that comes out. Pixels go from a surface through ShowWindow or Present into
// SDL's window and come back through ReadBack. Input goes the other way: a test pushes an SDL
// event, pumps once and looks in the sink. Apart from the wake-up and death tests, everything runs
// on the thread that created the presenter.
constexpr COLORREF kRed = RGB(230, 20, 10);
constexpr COLORREF kGreen = RGB(30, 210, 60);
constexpr COLORREF kBlue = RGB(5, 15, 240);

// A surface with four quadrants of different colours, so a swap of channels, rows or halves
// shows up.
std::shared_ptr<plat::Surface> Quadrants(int width, int height) {
  // The top-left quarter keeps this fill and the other three are painted over it. At 40 by 30,
  // green covers x 20 to 39 and y 0 to 14.
  auto surface = FilledSurface(width, height, kRed);
  displaytest::Fill(*surface, CRect(width / 2, 0, width, height / 2), kGreen);
  displaytest::Fill(*surface, CRect(0, height / 2, width / 2, height), kBlue);
  displaytest::Fill(*surface, CRect(width / 2, height / 2, width, height), RGB(255, 255, 255));
  return surface;
}

// Sizes are asserted first, so the loops never read outside the actual surface. A failed assertion
// leaves only this helper; the calling test goes on.
void ExpectSamePixels(const plat::Surface& expected, const plat::Surface& actual) {
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      ASSERT_EQ(actual.PixelAt(x, y), expected.PixelAt(x, y)) << "at " << x << "," << y;
}

class SdlOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    m_presenter = SdlPresenter::Create(m_sink.Sink(), &error);
    // A fatal failure in SetUp keeps the test body from running, so no test uses a null presenter
    // or opens windows on another driver.
    ASSERT_TRUE(m_presenter) << error;
    ASSERT_STREQ(m_presenter->VideoDriver(), "offscreen");
  }

  Uint32 SdlId(HWND window) { return SDL_GetWindowID(m_presenter->SdlWindow(window)); }

  // SDL copies the event into its queue and returns 1 when it was added. The zero timeout handles
  // what is queued without waiting, so the sink can be read straight afterwards.
  void PushAndPump(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    m_presenter->PumpInput(0);
  }

  // Members are destroyed in reverse order: the presenter goes first, while its sink and the
  // driver setting still exist. Keep both declared above it.
  ostest::ScopedEnv m_driver{"SDL_VIDEODRIVER", "offscreen"};
  displaytest::RecordingSink m_sink;
  std::unique_ptr<SdlPresenter> m_presenter;
  HWND m_window = FakeWindow(1);
};

TEST_F(SdlOffscreen, ScreenIsTheDesktopSize) {
  SDL_DisplayMode mode{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  EXPECT_EQ(m_presenter->ScreenSize(), CSize(mode.w, mode.h));
  EXPECT_GT(mode.w, 0);
  EXPECT_STREQ(m_presenter->Name(), "sdl");
}

TEST_F(SdlOffscreen, ShownWindowHoldsTheSurfacePixels) {
  auto surface = Quadrants(40, 30);
  // The rectangle is 40 by 30, the same as the surface, so each surface pixel has one window pixel
  // to be compared with.
  m_presenter->ShowWindow(m_window, CRect(100, 50, 140, 80), surface);
  SDL_Window* sdl = m_presenter->SdlWindow(m_window);
  ASSERT_TRUE(sdl);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(100, 50, 140, 80));
  auto shown = m_presenter->ReadBack(m_window);
  ASSERT_TRUE(shown);
  ExpectSamePixels(*surface, *shown);

  // Changes reach SDL's picture only where they are presented.
  displaytest::Fill(*surface, CRect(0, 0, 40, 30), kGreen);
  // The whole surface is green by now, but only x 10 to 11 and y 5 to 7 are presented, as right
  // and bottom are exclusive. The pixels at (12, 7) and (10, 8) lie just outside and must still
  // show the old red.
  m_presenter->Present(m_window, CRect(10, 5, 12, 8));
  shown = m_presenter->ReadBack(m_window);
  EXPECT_EQ(shown->PixelAt(10, 5), kGreen);
  EXPECT_EQ(shown->PixelAt(11, 7), kGreen);
  EXPECT_EQ(shown->PixelAt(12, 7), kRed);
  EXPECT_EQ(shown->PixelAt(10, 8), kRed);
  EXPECT_EQ(shown->PixelAt(39, 29), RGB(255, 255, 255));
}

TEST_F(SdlOffscreen, MoveResizeAndHide) {
  auto surface = FilledSurface(20, 20, kBlue);
  m_presenter->ShowWindow(m_window, CRect(0, 0, 20, 20), surface);
  // The window becomes 30 by 10 while the surface stays 20 by 20, so (19, 9) is the last pixel the
  // surface covers and (25, 5) lies beyond it.
  m_presenter->MoveWindow(m_window, CRect(30, 40, 60, 50));
  SDL_Window* sdl = m_presenter->SdlWindow(m_window);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(30, 40, 60, 50));
  // The part the surface does not cover yet is black, not stale.
  auto shown = m_presenter->ReadBack(m_window);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Width(), 30);
  EXPECT_EQ(shown->PixelAt(19, 9), kBlue);
  EXPECT_EQ(shown->PixelAt(25, 5), RGB(0, 0, 0));

  // Hiding drops the SDL window itself, so both lookups give null afterwards.
  m_presenter->HideWindow(m_window);
  EXPECT_FALSE(m_presenter->SdlWindow(m_window));
  EXPECT_FALSE(m_presenter->ReadBack(m_window));
  // Calls for a window that is not shown are ignored.
  m_presenter->Present(m_window, CRect(0, 0, 5, 5));
  m_presenter->MoveWindow(m_window, CRect(0, 0, 5, 5));
  m_presenter->RaiseWindow(m_window);
  m_presenter->SetFullScreen(m_window, true);
  EXPECT_FALSE(m_presenter->SdlWindow(m_window));
}

TEST_F(SdlOffscreen, PushedInputArrivesAtScreenPoints) {
  m_presenter->ShowWindow(m_window, CRect(100, 50, 140, 80), FilledSurface(40, 30, kRed));
  HWND other = FakeWindow(2);
  m_presenter->ShowWindow(other, CRect(300, 200, 310, 210), FilledSurface(10, 10, kRed));

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = SdlId(m_window);
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = 5;
  down.button.y = 6;
  PushAndPump(down);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  // The same point in the other window must use that window's origin: (5, 6) becomes (305, 206)
  // instead of (105, 56).
  up.button.windowID = SdlId(other);
  up.button.state = SDL_RELEASED;
  PushAndPump(up);
  // An event for a window that is gone means nothing.
  SDL_Event stray = down;
  stray.button.windowID = 9999;
  PushAndPump(stray);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // A key event that names no window still counts, unlike the stray mouse event above.
  key.key.windowID = 0;
  key.key.keysym.sym = SDLK_ESCAPE;
  PushAndPump(key);

  auto inputs = m_sink.Inputs();
  // Four events were pushed and the stray one is dropped. The exact count also shows that opening
  // the two windows put no input of its own into the sink.
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[0].kind, InputKind::ButtonDown);
  EXPECT_EQ(inputs[0].screen, CPoint(105, 56));
  EXPECT_EQ(inputs[0].button, plat::MouseButton::Left);
  EXPECT_EQ(inputs[1].kind, InputKind::ButtonUp);
  EXPECT_EQ(inputs[1].screen, CPoint(305, 206));
  EXPECT_EQ(inputs[2].kind, InputKind::KeyDown);
  EXPECT_EQ(inputs[2].virtualKey, VK_ESCAPE);
}

TEST_F(SdlOffscreen, FullScreenCoversTheDesktopAndComesBack) {
  auto surface = FilledSurface(20, 10, kGreen);
  m_presenter->ShowWindow(m_window, CRect(10, 10, 30, 20), surface);
  m_presenter->SetFullScreen(m_window, true);
  SDL_Window* sdl = m_presenter->SdlWindow(m_window);
  // This flag is made of more than one bit, so the masked value is compared with the whole flag; a
  // test for non-zero would also accept ordinary full screen.
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Input in a full-screen window is at screen points from the top-left corner.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SdlId(m_window);
  motion.motion.x = 7;
  motion.motion.y = 8;
  PushAndPump(motion);
  auto move = displaytest::FirstOf(m_sink.Inputs(), InputKind::MouseMove);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->screen, CPoint(7, 8));

  // A move during full screen must be kept for later: on leaving, the window takes this rectangle
  // and not the one it was shown with.
  m_presenter->MoveWindow(m_window, CRect(40, 50, 60, 60));
  m_presenter->SetFullScreen(m_window, false);
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(40, 50, 60, 60));
  auto shown = m_presenter->ReadBack(m_window);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->PixelAt(19, 9), kGreen);
}

TEST_F(SdlOffscreen, WakeFromAnotherThreadEndsAWaitingPump) {
  std::atomic<bool> returned{false};
  std::atomic<bool> watchdogFired{false};
  std::thread waker([&] {
    // The wake may come before the main thread starts to wait, so it has to stay pending until the
    // pump sees it.
    m_presenter->WakeInput();
    // The watchdog: a pump that ignores the wake would wait for ever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!returned && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A pushed user event ends the wait in SDL, so a lost wake makes the test fail instead of
    // hang.
    if (!returned) {
      watchdogFired = true;
      SDL_Event rescue{};
      rescue.type = SDL_USEREVENT;
      SDL_PushEvent(&rescue);
    }
  });
  m_presenter->PumpInput(INFINITE);
  // Must be set before the join; otherwise the waker would run to its deadline and report a lost
  // wake.
  returned = true;
  waker.join();
  EXPECT_FALSE(watchdogFired);
  // Wakes coalesce: many of them leave a single event behind, which one pump takes.
  for (int i = 0; i < 1000; ++i) m_presenter->WakeInput();
  // With a null array, peeking only counts the queued events and leaves them there for the pump
  // below.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
  m_presenter->PumpInput(0);
  // A wake is not input, so nothing may reach the sink.
  EXPECT_TRUE(m_sink.Inputs().empty());
}

TEST_F(SdlOffscreen, OtherThreadsMayNotShowWindows) {
#ifdef NDEBUG
  GTEST_SKIP() << "the thread check is an assertion, compiled out of this build";
#else
  // In this style the child process runs the test binary again from the start, so it builds its
  // own presenter instead of inheriting a forked copy of SDL's state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child must die with this text in its error output. Joining inside the statement keeps the
  // child alive until the other thread has made the call.
  EXPECT_DEATH(
      {
        std::thread other([&] {
          m_presenter->ShowWindow(m_window, CRect(0, 0, 4, 4), FilledSurface(4, 4, kRed));
        });
        other.join();
      },
      "thread that first used the presenter");
#endif
}

}  // namespace
