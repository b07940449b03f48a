/*
 * Runs the Windows-style delete and create-folder calls on a real folder, spelling names in other
 * cases and with backslashes. Each return value is paired with a look at the disk through
 * std::filesystem, so a call that answers correctly but touches the wrong entry still fails the
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/OsTestSupport.h"
#include "platform/os/FileSystem.h"

namespace {

namespace fs = std::filesystem;

TEST(FileSystemTest, DeleteFileRemovesOnlyFilesFoundIgnoringCase) {
  std::string folder = ostest::FreshFolder();
  ostest::WriteFile(folder + "/Victim.txt", "x");
  fs::create_directories(folder + "/Folder");
  fs::create_symlink(folder + "/Folder", folder + "/Link");

  EXPECT_TRUE(DeleteFileA((folder + "/VICTIM.TXT").c_str()));
  EXPECT_FALSE(fs::exists(folder + "/Victim.txt"));
  EXPECT_FALSE(DeleteFileA((folder + "/Victim.txt").c_str()));
  // The lookup finds Folder despite the case, but a directory is refused and left in place.
  EXPECT_FALSE(DeleteFileA((folder + "/folder").c_str()));
  EXPECT_TRUE(fs::is_directory(folder + "/Folder"));
  // A link is removed itself; what it points to stays.
  EXPECT_TRUE(DeleteFileA((folder + "/link").c_str()));
  EXPECT_FALSE(fs::is_symlink(folder + "/Link"));
  EXPECT_TRUE(fs::is_directory(folder + "/Folder"));
  EXPECT_FALSE(DeleteFileA(nullptr));
}

TEST(FileSystemTest, CreateDirectoryMakesOneNewFolderAsSpelt) {
  std::string folder = ostest::FreshFolder();
  EXPECT_TRUE(CreateDirectoryA((folder + "\\NewFolder").c_str(), nullptr));
  EXPECT_TRUE(fs::is_directory(folder + "/NewFolder"));
  // Anything of that name, in any case, is there already.
  EXPECT_FALSE(CreateDirectoryA((folder + "\\NEWFOLDER").c_str(), nullptr));
  ostest::WriteFile(folder + "/file", "x");
  EXPECT_FALSE(CreateDirectoryA((folder + "\\FILE").c_str(), nullptr));
  // Just the last component may be new: with its parent absent the call fails, and the parent is
  // not created along the way.
  EXPECT_FALSE(CreateDirectoryA((folder + "\\Missing\\Child").c_str(), nullptr));
  EXPECT_FALSE(fs::exists(folder + "/Missing"));
  EXPECT_FALSE(CreateDirectoryA(nullptr, nullptr));
}

}  // namespace
