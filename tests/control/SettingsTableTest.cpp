#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "control/SettingsTable.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace {

// Every setting the sources read through the platform's reader must be a row of the table, with
// the reader's type, or `jovreg settings` would not tell a user it exists.
TEST(SettingsTableTest, EverySettingTheSourcesReadIsInTheTable) {
  std::map<std::string, DWORD> read;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(jovtest::SourcePath("ClientSide"))) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (const auto& [call, type] : {std::pair{"ReadDwordSetting(\"", REG_DWORD}, std::pair{"ReadTextSetting(\"", REG_SZ}}) {
      for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
        const size_t name = at + std::strlen(call);
        read[source.substr(name, source.find('"', name) - name)] = type;
      }
    }
  }
  ASSERT_FALSE(read.empty());
  std::map<std::string, DWORD> listed;
  for (const KnownSetting& setting : KnownSettings()) {
    EXPECT_TRUE(listed.emplace(setting.name, setting.type).second) << setting.name << " is listed twice";
    EXPECT_TRUE(setting.type == REG_DWORD || setting.text) << setting.name << " has no default text";
    EXPECT_TRUE(setting.readBy && *setting.readBy) << setting.name;
  }
  EXPECT_EQ(read, listed);
}

}  // namespace
