// The Help command where the desktop names no browser: a beep and the failure message, owned by
// the control, answered as a user would; the control goes on working afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "control/ControlFixture.h"
#include "images/MessageBoxAnswerer.h"
#include "platform/ui/MessageApi.h"
#include "resources/Resource.h"
#include "support/TestSandbox.h"

namespace {

using controltest::ControlTest;

// Points a variable elsewhere for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST_F(ControlTest, HelpWithoutABrowserShowsTheFailureMessage) {
  // A desktop whose folders name no handler for web pages, whatever the machine has installed.
  const std::string empty = jovtest::SandboxDir() + "/no-desktop";
  std::filesystem::create_directories(empty);
  ScopedEnv dataDirs("XDG_DATA_DIRS", empty);
  ScopedEnv configDirs("XDG_CONFIG_DIRS", empty);
  Create();
  // The watcher first takes the host's window, the topmost so far, for a box; its Enter is
  // dispatched before the Help command runs.
  imagetest::MessageBoxAnswerer answerer;
  ASSERT_TRUE(PumpUntil([&] { return answerer.Boxes().size() == 1; }, 10000));
  Pump();
  ::SendMessageA(Window(), WM_COMMAND, ID_HELP, 0);
  const std::vector<std::string> boxes = answerer.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind("Error\n", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[1].find("Unable to launch default web browser"), std::string::npos) << boxes[1];
  OpenClip();
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING);
}

}  // namespace
