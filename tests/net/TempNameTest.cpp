// The reserved local files of fetches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "net/MakeTempFileName.h"
#include "net/NetTestSupport.h"
#include "platform/os/TempFiles.h"

namespace {

// The path ends in a separator, so what follows it in a reserved path is the bare file name.
std::string TempFolder() {
  char folder[260];
  GetTempPathA(sizeof folder, folder);
  return folder;
}

TEST(MakeTempFileNameTest, ReservesAnUpperCaseOwnerOnlyFileInTheTemporaryFolder) {
  for (const char* extension : {".BMP", ".JPG", ".NSC"}) {
    SCOPED_TRACE(extension);
    CString first;
    CString second;
    MakeTempFileName(first, extension);
    // The first file still exists at this point, so the second call has to find another name.
    MakeTempFileName(second, extension);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    std::string path = first.str();
    std::string folder = TempFolder();
    ASSERT_EQ(0u, path.find(folder)) << path;
    std::string name = path.substr(folder.size());
    EXPECT_EQ(std::string::npos, name.find('/'));
    EXPECT_EQ(0u, name.find("JOV"));
    EXPECT_EQ(name.size() - 4, name.rfind(extension));
    // Only the name is checked, as the folder may have lower-case letters. The cast keeps negative
    // char values out of islower.
    for (char c : name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << name;

    struct stat info {};
    // lstat does not follow links, so a link to a regular file would fail the next check.
    ASSERT_EQ(0, lstat(path.c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(getuid(), info.st_uid);
    EXPECT_EQ(0, info.st_size);
    unlink(path.c_str());
    unlink(second);
  }
}

TEST(MakeTempFileNameTest, FailureLeavesThePathAsItWas) {
  CString path("unchanged");
  MakeTempFileName(path, "/../escape.JPG");
  EXPECT_EQ("unchanged", path.str());
  {
    // The folder above exists but "missing" does not, so no file can be created there. TMPDIR is
    // put back at the closing brace.
    jovtest::ScopedEnv tmpdir("TMPDIR", jovtest::FreshTestFolder() + "/missing");
    MakeTempFileName(path, ".JPG");
  }
  EXPECT_EQ("unchanged", path.str());
}

}  // namespace
