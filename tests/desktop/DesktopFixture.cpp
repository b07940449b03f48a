/*
 * Runs a desktop test from session to printed table. SetUp builds the session for the test's
 * parameter, and Start puts a player on it; Ask and ReopenClip use that player unchecked, so Start
 * must have succeeded first. Record gathers lines in m_outcomes, which TearDown prints.
 */
#include "desktop/DesktopFixture.h"

#include <iostream>

namespace desktoptest {
namespace {

std::string Dump(const std::vector<nlohmann::json>& lines) {
  std::string text;
  for (const nlohmann::json& line : lines) text += "  " + line.dump() + "\n";
  return text;
}

}  // namespace

std::string DesktopParamName(const ::testing::TestParamInfo<Desktop>& info) { return DesktopName(info.param); }

void DesktopFixture::SetUp() {
  m_session = std::make_unique<DesktopSession>(GetParam());
  // Missing is tested before the problem text: it skips the test, while a problem without it
  // fails.
  if (m_session->Missing()) GTEST_SKIP() << m_session->Problem();
  ASSERT_EQ(m_session->Problem(), "");
}

void DesktopFixture::TearDown() {
  if (m_outcomes.empty()) return;
  std::cout << "[ desktop ] " << DesktopName(GetParam()) << ": what each input did\n";
  for (const std::string& line : m_outcomes) std::cout << "[ desktop ]   " << line << "\n";
}

bool DesktopFixture::Start(const std::vector<std::string>& args) {
  m_player = m_session->StartPlayer(args, kClient, m_screen);
  EXPECT_TRUE(m_player) << m_session->Problem();
  return m_player != nullptr;
}

bool DesktopFixture::Ask(const nlohmann::json& command) {
  const nlohmann::json reply = m_player->Request(command);
  // A reply with no "error" field reads as "" and so counts as a failure.
  EXPECT_EQ(reply.value("error", ""), "success") << command.dump();
  return reply.value("error", "") == "success";
}

bool DesktopFixture::ReopenClip() {
  // The same media again is no new open: it is closed first.
  if (!Ask({"set_property", "FullScreen", false}) || !Ask({"set_property", "AutoStart", false}) || !Ask({"Close"}))
    return false;
  // Marked before Open is sent, so that a StatusChange arriving ahead of the wait still counts.
  const size_t mark = m_player->Mark();
  if (!Ask({"Open", DemoClip()})) return false;
  const bool opened = m_player->WaitForEvent("StatusChange", mark, Milliseconds(10000), "is Opened").has_value();
  EXPECT_TRUE(opened) << "the clip did not open again; lines since the request:\n" << Dump(m_player->LinesSince(mark));
  return opened;
}

void DesktopFixture::Record(const std::string& name, bool acted, const std::string& why) {
  // Both prefixes are seven characters wide, which keeps the names in one column.
  m_outcomes.push_back((acted ? "acted  " : "FAILED ") + name + (why.empty() ? "" : ": " + why));
  EXPECT_TRUE(acted) << name << ": " << why;
}

}  // namespace desktoptest
