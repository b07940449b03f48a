/*
 * Builds each kind of thing a writer can meet at a path and checks afterwards what the write left
 * there. MakePath makes the thing and returns a PathBefore, which the test hands to ExpectReplaced
 * or ExpectUntouched once the writer has run. Link targets lie beside the path under its name plus
 * ".target", a convention MakePath and ExpectUntouched share.
 */
#include "support/ReplacedPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace jovtest {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mode is set by chmod after the write because the umask cuts the mode of a newly created
// file: under umask 077 a 0640 file would come out as 0600. The temporary stream is closed before
// chmod runs.
bool MakeFile(const std::string& path, mode_t mode) {
  std::ofstream(path, std::ios::binary) << "the old file";
  return chmod(path.c_str(), mode) == 0;
}

// Looks at the link itself, not its target. 0 means nothing is there, as an existing entry has
// type bits set.
mode_t LinkMode(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

}  // namespace

const std::vector<ReplacedPathCase>& ReplacedPathCases() {
  static const std::vector<ReplacedPathCase> cases = {
      {"nothing", PathKind::Nothing, true},
      {"file 0600", PathKind::PrivateFile, true},
      {"file 0640", PathKind::GroupFile, true},
      {"link to a file", PathKind::LinkToFile, true},
      {"read-only file", PathKind::ReadOnlyFile, false},
      {"FIFO", PathKind::Fifo, false},
      {"device", PathKind::Device, false},
      {"folder", PathKind::Folder, false},
      {"link to a FIFO", PathKind::LinkToFifo, false},
      {"dangling link", PathKind::DanglingLink, false},
  };
  return cases;
}

PathBefore MakePath(const std::string& path, PathKind kind) {
  PathBefore before;
  fs::create_directories(fs::path(path).parent_path());
  const std::string aside = path + ".target";
  before.finalPath = path;
  switch (kind) {
    case PathKind::Nothing: before.made = true; break;
    case PathKind::PrivateFile:
      before.made = MakeFile(path, 0600);
      before.finalMode = 0600;
      break;
    case PathKind::GroupFile:
      before.made = MakeFile(path, 0640);
      before.finalMode = 0640;
      break;
    // Root's writes ignore the 0400 mode, so as root the kind counts as not made.
    case PathKind::ReadOnlyFile: before.made = geteuid() != 0 && MakeFile(path, 0400); break;
    case PathKind::LinkToFile:
      before.made = MakeFile(aside, 0600) && symlink(aside.c_str(), path.c_str()) == 0;
      before.finalPath = aside;
      before.finalMode = 0600;
      break;
    case PathKind::Fifo: before.made = mkfifo(path.c_str(), 0644) == 0; break;
    case PathKind::Device:
      before.made = geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
      break;
    case PathKind::Folder: before.made = mkdir(path.c_str(), 0755) == 0; break;
    case PathKind::LinkToFifo:
      before.made = mkfifo(aside.c_str(), 0644) == 0 && symlink(aside.c_str(), path.c_str()) == 0;
      break;
    case PathKind::DanglingLink: before.made = symlink(aside.c_str(), path.c_str()) == 0; break;
  }
  // Read back from the disk, since the umask may have cut the modes given to mkfifo and mkdir.
  before.mode = LinkMode(path);
  return before;
}

void ExpectReplaced(const std::string& path, const PathBefore& before, const std::string& bytesStart) {
  // Compares only the first bytesStart.size() bytes, so the file may go on after them; a shorter
  // or missing file fails.
  EXPECT_EQ(Contents(before.finalPath).compare(0, bytesStart.size(), bytesStart), 0) << before.finalPath;
  if (before.finalPath != path) {
    EXPECT_TRUE(S_ISLNK(LinkMode(path))) << "the link stays a link";
  }
  if (before.finalMode != 0) {
    // The mask drops the type bits: 0100640 becomes 0640.
    EXPECT_EQ(LinkMode(before.finalPath) & 07777, before.finalMode);
  }
}

void ExpectUntouched(const std::string& path, const PathBefore& before) {
  EXPECT_EQ(LinkMode(path), before.mode);
  // Only a regular file counts as a wrongly made target, because for LinkToFifo the FIFO itself
  // lies at that name.
  EXPECT_FALSE(fs::exists(path + ".target") && fs::is_regular_file(path + ".target"))
      << "a dangling link is not followed to make its target";
}

void ExpectNoPartialFiles(const std::string& path) {
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace jovtest
