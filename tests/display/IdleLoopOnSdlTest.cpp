// A thread that waits in GetMessage with nothing else to do (no timer, no post, no other
// thread's send) is woken by the user alone: the pointer entering, a click and a key made with
// XTest under a private Xvfb each come out of GetMessage as they happen, as when a person clicks
// Play on a stopped player. The wait runs in a child process so that its presenter is SDL.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/ChildRun.h"
#include "display/TestWindows.h"
#include "display/XTestClient.h"
#include "display/XvfbServer.h"
#include "platform/display/Presenter.h"
#include "platform/display/SdlPresenter.h"
#include "platform/core/VirtualKeys.h"

namespace {

constexpr char kChildVariable[] = "JOV_IDLE_LOOP_CHILD";
constexpr COLORREF kBlue = RGB(20, 60, 220);
const CRect kWindowRect(300, 200, 420, 280);
// Posted by the watchdog only: the user's input never came.
constexpr UINT WM_GIVE_UP = WM_APP + 7;

TEST(IdleLoopOnSdl, XvfbDisplay) {
  if (displaytest::XvfbServer::Program().empty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to test on";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  displaytest::ChildResult child =
      displaytest::RunSelf("IdleLoopOnSdlChild.*", {{kChildVariable, "1"},
                                                   {"JOV_DISPLAY", std::nullopt},
                                                   {"DISPLAY", server.Display()},
                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                   {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[       OK ] IdleLoopOnSdlChild.GetMessageWakesForEachInput"),
            std::string::npos)
      << child.output;
}

TEST(IdleLoopOnSdlChild, GetMessageWakesForEachInput) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs as a child of IdleLoopOnSdl.XvfbDisplay";
  auto* presenter = dynamic_cast<plat::SdlPresenter*>(&plat::CurrentPresenter());
  ASSERT_TRUE(presenter) << "the process presenter is " << plat::CurrentPresenter().Name();
  displaytest::XTestClient x(std::getenv("DISPLAY"));
  ASSERT_TRUE(x.Ready()) << x.Error();
  displaytest::TestWindows windows;
  HWND window = windows.Create(kWindowRect, kBlue);
  ASSERT_TRUE(window);
  ASSERT_TRUE(windows.PumpUntil([&] { return x.ScreenPixel(kWindowRect.left + 5, kWindowRect.top + 5) == kBlue; }))
      << "the window never reached the X screen";
  windows.PumpPending();

  // The user's actions, a person's pace apart; each one must come out of the waiting loop before
  // the next is made, so a wake-up lost after any of them shows.
  struct Action {
    const char* what;
    UINT message;  // what the loop must get for it
  };
  const Action kActions[] = {{"pointer enters", WM_MOUSEMOVE},
                             {"left click", WM_LBUTTONUP},
                             {"right click", WM_RBUTTONUP},
                             {"key a", WM_KEYUP}};
  std::atomic<int> taken{-1};  // the last action whose message the loop got
  std::atomic<bool> finished{false};
  const HWND target = window;
  std::thread user([&] {
    const CPoint inside = kWindowRect.CenterPoint();
    for (int i = 0; i < static_cast<int>(std::size(kActions)) && !finished; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      switch (i) {
        case 0: x.MovePointer(inside.x, inside.y); break;
        case 1: x.Button(1, true), x.Button(1, false); break;
        case 2: x.Button(3, true), x.Button(3, false); break;
        case 3: x.Key("a", true), x.Key("a", false); break;
      }
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (taken < i && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (taken < i) break;
    }
    // Only now does another thread post: the loop is ended either way.
    PostMessageA(target, WM_GIVE_UP, 0, 0);
  });

  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WM_GIVE_UP) {
    int next = taken + 1;
    if (next < static_cast<int>(std::size(kActions)) && message.hwnd == window &&
        message.message == kActions[next].message)
      taken = next;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  finished = true;
  user.join();
  int last = taken;
  EXPECT_EQ(last, static_cast<int>(std::size(kActions)) - 1)
      << "the loop slept through \"" << kActions[last + 1].what << "\"";
}

}  // namespace
