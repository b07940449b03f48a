#pragma once
// The fixture of the desktop tests: one private desktop (bare, or with openbox) per test, the
// container started on it, and the steps every case shares: back to a known state through
// requests between the cases, and a record of each case's outcome printed as one table at the
// end, so a run says at a glance which actions a person would find dead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/support/DesktopSession.h"
#include "control/CTivanoCtrl.h"
#include "desktop/support/ScreenChecks.h"

namespace desktoptest {

inline const CSize kClient(480, 360);
// What a single action may take before it counts as lost: far above a frame, and generous, since
// the sanitizer trees run these beside other tests on two cores; a lost input never comes at all.
constexpr Milliseconds kActionTimeout(10000);

class DesktopFixture : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the container with `args` on the desktop; fails the test when it does not come up.
  bool Start(const std::vector<std::string>& args);
  // A request between the cases; false, with a failure, when it is refused or unanswered.
  bool Ask(const nlohmann::json& command);
  // The clip opened again, not playing, at its start, full screen off.
  bool ReopenClip();
  // The case named `name` acted (or not, saying `why`).
  void Record(const std::string& name, bool acted, const std::string& why = "");

  std::unique_ptr<DesktopSession> m_session;
  std::unique_ptr<DesktopPlayer> m_player;
  PlayerScreen m_screen;
  std::vector<std::string> m_outcomes;
};

std::string DesktopParamName(const ::testing::TestParamInfo<Desktop>& info);

}  // namespace desktoptest
