// The temporary folder missing, or on a full file system: every user of it (the reserved names
// of the fetcher, the station file and the logo, the platform's temporary files, the fetch of a
// JPEG logo, the probe page of proxy discovery) fails with its result and leaves no file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "faults/FaultJail.h"
#include "media/TestHttpServer.h"
#include "media/TestMedia.h"
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

class TempFolderFaultTest : public coretest::WatchedTest {};

TEST_F(TempFolderFaultTest, EveryUserFailsCleanlyWhenTheFolderIsMissingOrFull) {
  ASSERT_FALSE(mediatest::TestMediaDir().empty());
  mediatest::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  const struct {
    const char* name;
    bool full;
    const char* results;  // the helper's lines
  } cases[] = {
      // A missing folder is still the folder named; nothing can be made in it.
      {"missing", false, "temp-path 1\nreserve 0\ntemp-file 0\nfetch 0\njpeg-logo 0\nbrowser-probe 0\n"},
      // On a full file system names can still be made, but no byte can be written.
      {"full", true, "temp-path 1\nreserve 1\ntemp-file 1\nfetch 0\njpeg-logo 0\nbrowser-probe 0\n"},
  };
  // The probe of proxy discovery prefers TEMP and TMP to the temporary folder.
  unsetenv("TEMP");
  unsetenv("TMP");
  const char* previous = std::getenv("TMPDIR");
  const std::string restore = previous ? previous : "";
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::string folder = jovtest::SandboxDir() + "/temp-" + entry.name;
    if (entry.full) fs::create_directory(folder);
    setenv("TMPDIR", folder.c_str(), 1);
    faulttest::JailOptions jail;
    if (entry.full) jail.fullDir = folder;
    const faulttest::Outcome outcome =
        faulttest::RunJailed(jail, jovtest::HelperPath("temp_users"), {server.Url("/file/colours.ogv")});
    setenv("TMPDIR", restore.c_str(), 1);
    if (outcome.status == faulttest::kNoPrivateMounts)
      GTEST_SKIP() << "no private mount namespace here for a full file system";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, entry.results);
    if (entry.full) {
      EXPECT_TRUE(fs::is_empty(folder)) << "nothing is left in the temporary folder";
    } else {
      EXPECT_FALSE(fs::exists(folder)) << "the missing folder is not made";
    }
  }
}

}  // namespace
