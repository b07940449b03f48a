// The replacement rule on every kind of thing a path can name: the bytes land in a regular file
// (a link's target for a link) with the old mode, and whatever is no such file is refused without
// being opened, so a FIFO does not block the writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "core/CoreTestSupport.h"
#include "platform/os/FileReplacement.h"
#include "support/ReplacedPaths.h"
#include "support/TestSandbox.h"

namespace {

class FileReplacementTest : public coretest::WatchedTest {};

TEST_F(FileReplacementTest, OnlyARegularFileTheUserMayWriteIsReplaced) {
  const mode_t oldMask = umask(022);
  int round = 0;
  for (const jovtest::ReplacedPathCase& c : jovtest::ReplacedPathCases()) {
    SCOPED_TRACE(c.label);
    const std::string path = jovtest::SandboxDir() + "/replace" + std::to_string(round++) + "/out.bin";
    const jovtest::PathBefore before = jovtest::MakePath(path, c.kind);
    if (!before.made) {
      std::printf("skipped: %s cannot be made by this user\n", c.label);
      continue;
    }
    {
      plat::FileReplacement replacement(path);
      EXPECT_EQ(replacement.Problem().empty(), c.replaced) << replacement.Problem();
      if (c.replaced) {
        std::ofstream(replacement.PartialPath(), std::ios::binary) << "new bytes";
        EXPECT_TRUE(replacement.Commit());
      } else {
        EXPECT_FALSE(replacement.Commit());
      }
    }
    if (c.replaced) {
      jovtest::ExpectReplaced(path, before, "new bytes");
    } else {
      jovtest::ExpectUntouched(path, before);
      EXPECT_EQ(plat::ReplacementProblem(path), plat::FileReplacement(path).Problem());
    }
    jovtest::ExpectNoPartialFiles(path);
    if (c.kind == jovtest::PathKind::Nothing) {
      struct stat info {};
      ASSERT_EQ(stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0644u) << "a new file gets the mode any new file gets";
    }
  }
  umask(oldMask);
}

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesTheOldFile) {
  const std::string path = jovtest::SandboxDir() + "/kept/out.bin";
  const jovtest::PathBefore before = jovtest::MakePath(path, jovtest::PathKind::PrivateFile);
  {
    plat::FileReplacement replacement(path);
    ASSERT_EQ(replacement.Problem(), "");
    std::ofstream(replacement.PartialPath(), std::ios::binary) << "half a pict";
  }
  jovtest::ExpectReplaced(path, before, "the old file");
  jovtest::ExpectNoPartialFiles(path);
}

}  // namespace
