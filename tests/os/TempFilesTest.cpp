/*
 * Checks where temporary files go and how they are created. The first tests steer the folder
 * through TMPDIR, which is restored after each case. The others create files in a fresh folder and
 * inspect them on disk: a new file must be private to its owner, and creation must fail if
 * anything already has the name. Output strings are preset so that a write on failure would show.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "os/OsTestSupport.h"
#include "platform/os/TempFiles.h"

namespace {

namespace fs = std::filesystem;

// The returned length leaves out the NUL and so serves as the string's size. This holds only while
// the path fits the buffer, because otherwise the result is the size needed.
std::string TempPath() {
  char buffer[512];
  DWORD length = GetTempPath(sizeof buffer, buffer);
  return std::string(buffer, length);
}

TEST(TempPathTest, ComesFromTmpdirOrFallsBackToTmp) {
  struct Case {
    std::optional<std::string> tmpdir;
    const char* expected;
  };
  // The result ends in exactly one slash whether or not the variable has one, and an empty
  // variable counts as unset.
  const Case cases[] = {
      {"/var/scratch", "/var/scratch/"},
      {"/var/scratch/", "/var/scratch/"},
      {"", "/tmp/"},
      {std::nullopt, "/tmp/"},
  };
  for (const Case& c : cases) {
    ostest::ScopedEnv env("TMPDIR", c.tmpdir);
    EXPECT_EQ(TempPath(), c.expected) << c.tmpdir.value_or("(unset)");
  }
}

TEST(TempPathTest, ReportsTheSizeNeededAndWritesNothingWhenTooSmall) {
  ostest::ScopedEnv env("TMPDIR", "/var/scratch");
  const std::string expected = "/var/scratch/";
  auto length = static_cast<DWORD>(expected.size());
  // The path has 13 characters, so 14 are needed with the NUL: a buffer of 13 gets the answer 14
  // and no text, one of 14 gets the answer 13.
  EXPECT_EQ(GetTempPathA(0, nullptr), length + 1);
  std::string small(length, 'x');
  EXPECT_EQ(GetTempPathA(length, small.data()), length + 1);
  EXPECT_EQ(small, std::string(length, 'x'));
  std::string exact(length + 1, 'x');
  EXPECT_EQ(GetTempPathA(length + 1, exact.data()), length);
  EXPECT_STREQ(exact.c_str(), expected.c_str());
}

TEST(TempFileTest, CreatesUniquePrivateFilesInTheFolder) {
  std::string folder = ostest::FreshFolder();
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    std::string path;
    ASSERT_TRUE(plat::CreateTempFile(folder, "jov", path));
    EXPECT_EQ(fs::path(path).parent_path().string(), folder);
    EXPECT_EQ(fs::path(path).filename().string().rfind("jov", 0), 0u) << path;
    struct stat info {};
    // lstat does not follow links, so a link in place of a regular file would be noticed.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    names.insert(path);
  }
  // A set drops duplicates, so 50 entries mean that no name was handed out twice.
  EXPECT_EQ(names.size(), 50u);
}

TEST(TempFileTest, RefusesBadFoldersAndPrefixes) {
  std::string folder = ostest::FreshFolder();
  std::string path = "untouched";
  EXPECT_FALSE(plat::CreateTempFile(folder + "/missing", "jov", path));
  // A prefix with a separator of either kind could place the file outside the folder, so it is
  // refused.
  EXPECT_FALSE(plat::CreateTempFile(folder, "../jov", path));
  EXPECT_FALSE(plat::CreateTempFile(folder, "sub\\jov", path));
  EXPECT_FALSE(plat::CreateTempFile("", "jov", path));
  EXPECT_EQ(path, "untouched");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(TempFileTest, ExclusiveCreationNeverOpensWhatIsAlreadyThere) {
  std::string folder = ostest::FreshFolder();
  ostest::WriteFile(folder + "/victim", "keep");
  fs::create_symlink(folder + "/victim", folder + "/planted");
  // The target does not exist, so a creation that followed this link would make not-yet; the link
  // itself has to count as the existing entry.
  fs::create_symlink(folder + "/not-yet", folder + "/dangling");
  ostest::WriteFile(folder + "/Upper.TMP", "keep");

  std::string resolved = "untouched";
  EXPECT_EQ(plat::CreateExclusiveFile(folder + "/planted", resolved), EEXIST);
  EXPECT_EQ(plat::CreateExclusiveFile(folder + "/dangling", resolved), EEXIST);
  // Differs from Upper.TMP only in case, which is enough to count as taken.
  EXPECT_EQ(plat::CreateExclusiveFile(folder + "/upper.tmp", resolved), EEXIST);
  EXPECT_EQ(plat::CreateExclusiveFile(folder + "/missing/file", resolved), ENOENT);
  EXPECT_EQ(resolved, "untouched");
  EXPECT_EQ(ostest::ReadFile(folder + "/victim"), "keep");
  EXPECT_EQ(ostest::ReadFile(folder + "/Upper.TMP"), "keep");
  EXPECT_FALSE(fs::exists(folder + "/not-yet"));

  EXPECT_EQ(plat::CreateExclusiveFile(folder + "\\Fresh.TMP", resolved), 0);
  // On success the output holds the host path, with the backslash turned into a slash and the new
  // name's case kept.
  EXPECT_EQ(resolved, folder + "/Fresh.TMP");
  EXPECT_EQ(fs::status(resolved).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
