// The registry file read-only, and locked by another process: reads still answer, writes and
// registration fail with a result that says why, nothing waits beyond the store's busy time-out,
// the file stays whole, and the control still starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "faults/FaultJail.h"
#include "faults/FaultSupport.h"
#include "host/ContainerChild.h"
#include "platform/reg/RegistryStore.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace {

using faulttest::BuiltProgram;
using faulttest::GetSetting;
using faulttest::Outcome;
using faulttest::ReadWholeFile;
using faulttest::RunJailed;
using faulttest::SetSetting;

constexpr const char* kSettingsKeyText = "HKCU\\Software\\JOV\\JOVPlayer1\\Settings";

std::string RegistryPath() { return std::getenv("JOV_REGISTRY"); }

Outcome Jovreg(const std::vector<std::string>& args) { return RunJailed({}, BuiltProgram("jovreg"), args); }

struct JovregCase {
  std::vector<std::string> args;
  int status;
  const char* says;  // in standard output for a success, else in standard error
};

void ExpectOutcome(const JovregCase& entry, const Outcome& outcome) {
  EXPECT_EQ(outcome.status, entry.status) << outcome.err;
  const std::string& text = entry.status == 0 ? outcome.out : outcome.err;
  EXPECT_NE(text.find(entry.says), std::string::npos) << text;
}

// A control in a container that starts, answers a property and ends normally, having read the
// store's LogInfo rather than the default: its trace log shows up in the container's folder.
void ExpectTheControlStartsWithItsSettings() {
  static int starts = 0;
  const std::string folder = jovtest::SandboxDir() + "/start-" + std::to_string(++starts);
  std::filesystem::create_directory(folder);
  {
    jovtest::ContainerChild child({"--ipc", "--headless"}, faulttest::JailLauncher({folder, ""}));
    child.Send(1, {"get_property", "ShowControlBar"});
    const nlohmann::json reply = child.Reply(1);
    EXPECT_TRUE(reply.is_object() && reply["error"] == "success") << reply.dump();
    EXPECT_EQ(child.Finish(), 0);
  }
  EXPECT_NE(ReadWholeFile(folder + "/JOVPlayer1.log").find("CTivanoCtrl::OnCreate"), std::string::npos)
      << "the control read LogInfo = 1";
}

// Every test starts from a store that holds settings and the control's registration, and that
// this process has closed, as a user's store is between two runs.
class RegistryFaultTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(SetSetting("Settings", "ReceiveTimeoutMs", 1234), ERROR_SUCCESS);
    ASSERT_EQ(SetSetting("Player", "LogInfo", 1), ERROR_SUCCESS);
    ASSERT_TRUE(faulttest::RegisterControl());
    plat::ReopenRegistryStoreForTesting();
  }
  void TearDown() override {
    std::filesystem::permissions(RegistryPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    plat::ReopenRegistryStoreForTesting();
    EXPECT_EQ(plat::CheckRegistryStoreIntegrityForTesting(), ERROR_SUCCESS);
  }
  static std::string Library() { return faulttest::ControlLibrary(); }
};

TEST_F(RegistryFaultTest, AReadOnlyFileAnswersReadsRefusesWritesAndStaysAsItWas) {
  const std::string path = RegistryPath();
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string before = ReadWholeFile(path);
  const JovregCase cases[] = {
      {{"get", kSettingsKeyText, "ReceiveTimeoutMs"}, 0, "1234"},
      {{"set", kSettingsKeyText, "OpenTimeoutMs", "dword", "500"}, 1, "access denied"},
      {{"delete", kSettingsKeyText, "ReceiveTimeoutMs"}, 1, "access denied"},
      {{"register", Library()}, 1, "DllRegisterServer answered 0x"},
      {{"unregister", Library()}, 1, "DllUnregisterServer answered 0x"},
  };
  for (const JovregCase& entry : cases) {
    SCOPED_TRACE(entry.args.front());
    ExpectOutcome(entry, Jovreg(entry.args));
  }
  ExpectTheControlStartsWithItsSettings();

  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0222, 0u) << "opening the store leaves its owner's read-only mode alone";
  EXPECT_EQ(ReadWholeFile(path), before);
  DWORD value = 0;
  EXPECT_EQ(GetSetting("Settings", "ReceiveTimeoutMs", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1234u);
  EXPECT_EQ(GetSetting("Settings", "OpenTimeoutMs", &value), ERROR_FILE_NOT_FOUND);
}

// One lock held across all the calls: reads and the control's start answer at once, writes give
// up after the busy time-out (ten seconds) with their own error, and the store takes writes
// again once the lock is gone.
TEST_F(RegistryFaultTest, ALockHeldByAnotherProcessFailsWritesAfterTheBusyTimeOutOnly) {
  std::vector<JovregCase> writes = {
      {{"set", kSettingsKeyText, "OpenTimeoutMs", "dword", "500"}, 1, "locked by another process"},
      {{"register", Library()}, 1, "DllRegisterServer answered 0x"},
  };
  {
    faulttest::RegistryLockHolder holder(RegistryPath());
    ASSERT_TRUE(holder.Holding());
    std::vector<std::future<Outcome>> writing;
    for (const JovregCase& entry : writes)
      writing.push_back(std::async(std::launch::async, [&entry] { return Jovreg(entry.args); }));
    std::future<LONG> direct =
        std::async(std::launch::async, [] { return SetSetting("Settings", "OpenTimeoutMs", 500); });

    const Outcome read = Jovreg({"get", kSettingsKeyText, "ReceiveTimeoutMs"});
    ExpectOutcome({{}, 0, "1234"}, read);
    EXPECT_LT(read.took, std::chrono::seconds(8)) << "a read does not wait for the writer";
    const auto start = std::chrono::steady_clock::now();
    ExpectTheControlStartsWithItsSettings();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));

    for (size_t i = 0; i < writes.size(); ++i) {
      SCOPED_TRACE(writes[i].args.front());
      const Outcome outcome = writing[i].get();
      ExpectOutcome(writes[i], outcome);
      EXPECT_GE(outcome.took, std::chrono::seconds(9)) << "a write waits for the lock first";
      EXPECT_LT(outcome.took, std::chrono::seconds(40)) << "and gives up within its bound";
    }
    EXPECT_EQ(direct.get(), ERROR_SHARING_VIOLATION) << "RegSetValueExA's own result names the lock";
  }
  DWORD value = 0;
  EXPECT_EQ(GetSetting("Settings", "OpenTimeoutMs", &value), ERROR_FILE_NOT_FOUND) << "the refused write left nothing";
  ExpectOutcome({{}, 0, ""}, Jovreg({"set", kSettingsKeyText, "OpenTimeoutMs", "dword", "500"}));
  EXPECT_EQ(GetSetting("Settings", "OpenTimeoutMs", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 500u);
}

}  // namespace
