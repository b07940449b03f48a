// Real windows of the window system on the SDL presenter, each run in a process of its own so
// that the process's presenter is chosen from the environment as in production: under a private
// Xvfb (DISPLAY set, nothing else: SDL is the default choice) and on SDL's offscreen driver
// (JOV_DISPLAY=sdl). A window paints, its pixels reach SDL, and a click made at the display
// (XTest on X; a pushed SDL event offscreen) arrives as WM_LBUTTONDOWN at the right point.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "display/ChildRun.h"
#include "display/InputScript.h"
#include "display/WindowManager.h"
#include "display/TestWindows.h"
#include "display/XTestClient.h"
#include "display/XvfbServer.h"
#include "platform/display/Presenter.h"
#include "platform/display/SdlPresenter.h"
#include "platform/ui/Focus.h"
#include "platform/ui/WindowApi.h"

namespace {

constexpr char kChildVariable[] = "JOV_DISPLAY_TEST_CHILD";  // the video driver the child expects
constexpr char kManagerVariable[] = "JOV_DISPLAY_TEST_WM";     // set: a window manager runs
constexpr COLORREF kGreen = RGB(30, 200, 90);
const CRect kWindowRect(200, 100, 264, 148);
const CPoint kClientPoint(10, 20);

void ExpectChildPassed(const displaytest::ChildResult& child) {
  EXPECT_EQ(child.status, 0) << child.output;
  // A skipped child also exits 0: it must have run its test.
  EXPECT_NE(child.output.find("[       OK ] WindowsOnSdlChild.WindowPaintsAndTakesAClick"),
            std::string::npos)
      << child.output;
}

TEST(WindowsOnSdl, OffscreenDriver) {
  ExpectChildPassed(displaytest::RunSelf(
      "WindowsOnSdlChild.*",
      {{kChildVariable, "offscreen"}, {"JOV_DISPLAY", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}}));
}

TEST(WindowsOnSdl, XvfbDisplay) {
  if (displaytest::XvfbServer::Program().empty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to test on";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  displaytest::ChildResult child =
      displaytest::RunSelf("WindowsOnSdlChild.*", {{kChildVariable, "x11"},
                                                   {"JOV_DISPLAY", std::nullopt},
                                                   {"DISPLAY", server.Display()},
                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                   {"SDL_VIDEODRIVER", std::nullopt}});
  ExpectChildPassed(child);
  EXPECT_NE(child.output.find("[       OK ] WindowsOnSdlChild.AFramedWindowFollowsItsCaptionAndTheDesktop"),
            std::string::npos)
      << child.output;
}

// The same under a window manager, which reparents the window and carries out the moves and
// resizes asked of it.
TEST(WindowsOnSdl, XvfbDisplayWithOpenbox) {
  if (displaytest::XvfbServer::Program().empty() || displaytest::WindowManager::Program().empty())
    GTEST_SKIP() << "Xvfb or openbox is not installed (Debian packages xvfb, openbox)";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  displaytest::WindowManager openbox(server.Display());
  ASSERT_TRUE(openbox.Running()) << openbox.Error();
  displaytest::ChildResult child = displaytest::RunSelf("WindowsOnSdlChild.AFramedWindowFollowsItsCaptionAndTheDesktop",
                                                        {{kChildVariable, "x11"},
                                                         {kManagerVariable, "openbox"},
                                                         {"JOV_DISPLAY", std::nullopt},
                                                         {"DISPLAY", server.Display()},
                                                         {"WAYLAND_DISPLAY", std::nullopt},
                                                         {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[       OK ] WindowsOnSdlChild.AFramedWindowFollowsItsCaptionAndTheDesktop"),
            std::string::npos)
      << child.output;
}

// A click where the display says, the way the driver takes input.
void Click(plat::SdlPresenter& presenter, HWND window, const std::string& driver,
           displaytest::XTestClient* x) {
  CPoint screen = kWindowRect.TopLeft() + kClientPoint;
  if (driver == "x11") {
    x->MovePointer(screen.x, screen.y);
    x->Button(1, true);
    x->Button(1, false);
    return;
  }
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(presenter.SdlWindow(window));
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = kClientPoint.x;
    event.button.y = kClientPoint.y;
    SDL_PushEvent(&event);
  }
}

TEST(WindowsOnSdlChild, WindowPaintsAndTakesAClick) {
  const char* driver = std::getenv(kChildVariable);
  if (!driver) GTEST_SKIP() << "runs as a child of the WindowsOnSdl tests";
  auto* presenter = dynamic_cast<plat::SdlPresenter*>(&plat::CurrentPresenter());
  ASSERT_TRUE(presenter) << "the process presenter is " << plat::CurrentPresenter().Name();
  ASSERT_STREQ(presenter->VideoDriver(), driver);
  std::unique_ptr<displaytest::XTestClient> x;
  if (std::string(driver) == "x11") {
    x = std::make_unique<displaytest::XTestClient>(std::getenv("DISPLAY"));
    ASSERT_TRUE(x->Ready()) << x->Error();
  }

  displaytest::TestWindows windows;
  HWND window = windows.Create(kWindowRect, kGreen);
  ASSERT_TRUE(window);
  ASSERT_TRUE(windows.PumpUntil([&] {
    auto shown = presenter->ReadBack(window);
    return shown && shown->PixelAt(kClientPoint.x, kClientPoint.y) == kGreen;
  })) << "the painted pixels never reached SDL";
  if (x) {
    EXPECT_TRUE(windows.PumpUntil([&] {
      return x->ScreenPixel(kWindowRect.left, kWindowRect.top) == kGreen;
    })) << "the painted pixels never reached the X screen";
  }

  windows.ClearLog();
  Click(*presenter, window, driver, x.get());
  ASSERT_TRUE(windows.PumpUntil([&] { return windows.Logged(window, WM_LBUTTONUP); }))
      << "the click never arrived";
  for (const displaytest::LoggedMessage& logged : windows.Log()) {
    if (logged.message != WM_LBUTTONDOWN) continue;
    EXPECT_EQ(logged.window, window);
    EXPECT_EQ(GET_X_LPARAM(logged.lParam), kClientPoint.x);
    EXPECT_EQ(GET_Y_LPARAM(logged.lParam), kClientPoint.y);
  }
  EXPECT_TRUE(windows.Logged(window, WM_LBUTTONDOWN));
}

// A framed window on X as a person and a window manager handle it: dragged by its caption with
// real X input (the window moves along under the pointer), moved and sized by an X client as a
// window manager does it, and closed by WM_DELETE_WINDOW (Alt+F4 where a manager runs), which
// destroys it by default.
TEST(WindowsOnSdlChild, AFramedWindowFollowsItsCaptionAndTheDesktop) {
  const char* driver = std::getenv(kChildVariable);
  if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "runs as a child of WindowsOnSdl.XvfbDisplay";
  auto* presenter = dynamic_cast<plat::SdlPresenter*>(&plat::CurrentPresenter());
  ASSERT_TRUE(presenter);
  displaytest::XTestClient x(std::getenv("DISPLAY"));
  ASSERT_TRUE(x.Ready()) << x.Error();
  displaytest::TestWindows windows;
  const CRect start(100, 100, 400, 300);
  HWND window = windows.Create(start, kGreen, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
  ASSERT_TRUE(window);
  SetWindowTextA(window, "Framed");
  auto rectOf = [&] {
    CRect rect;
    GetWindowRect(window, &rect);
    return rect;
  };
  const unsigned long xWindow = displaytest::XTestClient::XWindowOf(presenter->SdlWindow(window));
  const CPoint grab(200, 110);
  const CRect byX(60, 70, 460, 370);
  std::vector<displaytest::InputScript::Step> steps = {
      [&] { return x.ScreenPixel(start.left + 150, start.top + 100) == kGreen; },
      [&] { return x.WindowName(xWindow) == "Framed"; },
      [&] { return x.MovePointer(grab.x, grab.y), x.Button(1, true), true; },
  };
  // Ten steps of (10, 5), each once the window has followed the one before.
  for (int step = 1; step <= 10; ++step) {
    steps.push_back([&, step] { return x.MovePointer(grab.x + 10 * step, grab.y + 5 * step), true; });
    steps.push_back([&, step] { return rectOf().TopLeft() == start.TopLeft() + CPoint(10 * step, 5 * step); });
  }
  const std::vector<displaytest::InputScript::Step> after = {
      [&] { return x.Button(1, false), true; },
      [&] { return GetCapture() == nullptr; },
      [&] { return x.ScreenPixel(start.left + 100 + 150, start.top + 50 + 100) == kGreen; },
      [&] { return x.MoveResizeWindow(xWindow, byX), true; },
      [&] { return rectOf() == byX; },
      // The new part is painted and on the screen.
      [&] { return x.ScreenPixel(byX.right - 10, byX.bottom - 10) == kGreen; },
      // A window manager closes the focused window on Alt+F4; without one the close request is
      // sent as a window manager would send it.
      [&] {
        if (!std::getenv(kManagerVariable)) return x.RequestClose(xWindow), true;
        x.Key("Alt_L", true);
        x.Key("F4", true);
        x.Key("F4", false);
        x.Key("Alt_L", false);
        return true;
      },
  };
  steps.insert(steps.end(), after.begin(), after.end());
  displaytest::InputScript script(window, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun();
  EXPECT_TRUE(windows.PumpUntil([&] { return !IsWindow(window); })) << "the close request did not destroy it";
}

}  // namespace
