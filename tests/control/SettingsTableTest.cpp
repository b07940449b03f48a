#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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
  const std::regex call(R"re(Read(Dword|Text)Setting\("([A-Za-z]+)")re");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(jovtest::SourcePath("ClientSide"))) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
      read[(*it)[2]] = (*it)[1] == "Dword" ? REG_DWORD : REG_SZ;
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
