// The choice of presenter: JOV_DISPLAY names one; without it SDL is tried only where a display
// is set; whatever cannot be honoured falls back to headless with a line saying why.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/DisplayTestSupport.h"
#include "display/XvfbServer.h"
#include "os/OsTestSupport.h"
#include "platform/display/PresenterTable.h"
#include "platform/display/SdlPresenter.h"
#include "support/TestSandbox.h"

namespace {

using Env = std::vector<std::pair<const char*, std::optional<std::string>>>;

struct Case {
  const char* what;
  Env env;
  const char* presenter;
  const char* noticeMentions;  // null: no notice
};

void RunCase(const Case& c) {
  std::vector<std::unique_ptr<ostest::ScopedEnv>> scoped;
  for (const auto& [name, value] : c.env)
    scoped.push_back(std::make_unique<ostest::ScopedEnv>(name, value));
  plat::PresenterChoice choice = plat::ChoosePresenter([](const plat::ScreenInput&) {});
  ASSERT_TRUE(choice.presenter) << c.what;
  EXPECT_STREQ(choice.presenter->Name(), c.presenter) << c.what;
  if (c.noticeMentions) {
    EXPECT_NE(choice.notice.find(c.noticeMentions), std::string::npos)
        << c.what << ": " << choice.notice;
    EXPECT_EQ(choice.notice.find('\n'), std::string::npos) << "one line: " << choice.notice;
  } else {
    EXPECT_EQ(choice.notice, "") << c.what;
  }
}

TEST(PresenterTableTest, ChoiceFollowsTheEnvironment) {
  const Env kNoDisplay = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  auto with = [](Env env,
                 std::initializer_list<std::pair<const char*, std::optional<std::string>>> more) {
    env.insert(env.end(), more);
    return env;
  };
  const Case kCases[] = {
      {"headless asked", with(kNoDisplay, {{"JOV_DISPLAY", "headless"}}), "headless", nullptr},
      {"names ignore case", with(kNoDisplay, {{"JOV_DISPLAY", "HeadLess"}}), "headless", nullptr},
      {"unknown name", with(kNoDisplay, {{"JOV_DISPLAY", "vga"}}), "headless", "JOV_DISPLAY=vga"},
      {"no display at all", with(kNoDisplay, {{"JOV_DISPLAY", std::nullopt}}), "headless",
       "DISPLAY and WAYLAND_DISPLAY are unset"},
      {"empty means unset", with(kNoDisplay, {{"JOV_DISPLAY", ""}, {"DISPLAY", ""}}), "headless",
       "unset"},
      {"sdl on the offscreen driver",
       with(kNoDisplay, {{"JOV_DISPLAY", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}}), "sdl",
       nullptr},
      {"sdl asked, but its video does not start",
       with(kNoDisplay, {{"JOV_DISPLAY", "sdl"}, {"SDL_VIDEODRIVER", "x11"}}), "headless",
       "JOV_DISPLAY=sdl"},
      // The offscreen driver is no display: without JOV_DISPLAY it is not even tried.
      {"SDL not tried without a display",
       with(kNoDisplay, {{"JOV_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "offscreen"}}),
       "headless", "unset"},
  };
  for (const Case& c : kCases) RunCase(c);
}

// SDL itself falls back to its offscreen driver when no display opens; that is no display.
// XDG_RUNTIME_DIR points at the sandbox so a desktop's own Wayland socket is not found either.
TEST(PresenterTableTest, ADisplayThatDoesNotOpenFallsBackToHeadless) {
  const Env kNothingOpens = {{"DISPLAY", ":7919"},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"XDG_RUNTIME_DIR", jovtest::SandboxDir()},
                             {"SDL_VIDEODRIVER", std::nullopt}};
  auto with = [&kNothingOpens](std::optional<std::string> asked) {
    Env env = kNothingOpens;
    env.emplace_back("JOV_DISPLAY", asked);
    return env;
  };
  const Case kCases[] = {
      {"DISPLAY names no server", with(std::nullopt), "headless", "does not open"},
      {"sdl asked where no server is", with("sdl"), "headless", "JOV_DISPLAY=sdl"},
  };
  for (const Case& c : kCases) RunCase(c);
}

TEST(PresenterTableTest, ADisplayThatOpensGetsSdl) {
  if (displaytest::XvfbServer::Program().empty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to test on";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  RunCase({"DISPLAY set and open",
           {{"JOV_DISPLAY", std::nullopt},
            {"DISPLAY", server.Display()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt}},
           "sdl",
           nullptr});
}

TEST(PresenterTableTest, TheProcessPresenterIsTheSandboxHeadlessOne) {
  // Test programs run with JOV_DISPLAY=headless (the sandbox sets it).
  plat::Presenter& presenter = plat::CurrentPresenter();
  EXPECT_STREQ(presenter.Name(), "headless");
  EXPECT_EQ(&plat::CurrentPresenter(), &presenter);
  EXPECT_EQ(plat::CurrentHeadlessPresenter(), &presenter);
}

}  // namespace
