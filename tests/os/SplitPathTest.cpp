/*
 * Checks how a path is cut into drive, folder, name and extension, with no file system involved.
 * The parts are copied into buffers of the caller, so the tests also cover parts that are not
 * wanted, a null path and parts too long for their buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/SplitPath.h"

namespace {

// One buffer per part, each of the size the matching limit prescribes.
struct Parts {
  char drive[_MAX_DRIVE];
  char dir[_MAX_DIR];
  char fname[_MAX_FNAME];
  char ext[_MAX_EXT];
};

TEST(SplitPathTest, SplitsLikeTheCRuntime) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  };
  // The folder runs to the last separator of either kind, and the extension starts at the last dot
  // after it. In "c:/a/b.c/d" the dot belongs to the folder, so the extension is empty, while
  // ".hidden" is all extension and has no name.
  const Case cases[] = {
      {"C:\\Media\\Clips\\intro.mp4", "C:", "\\Media\\Clips\\", "intro", ".mp4"},
      {"c:/a/b.c/d", "c:", "/a/b.c/", "d", ""},
      {"a/b\\c.d", "", "a/b\\", "c", ".d"},
      {"archive.tar.gz", "", "", "archive.tar", ".gz"},
      {".hidden", "", "", "", ".hidden"},
      {"trailing.", "", "", "trailing", "."},
      {"folder\\", "", "folder\\", "", ""},
      {"\\\\server\\share\\x", "", "\\\\server\\share\\", "x", ""},
      {"C:", "C:", "", "", ""},
      {"C:name.txt", "C:", "", "name", ".txt"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    Parts parts;
    // Filled with 'x' so that a part left unwritten cannot pass for an empty one.
    std::memset(&parts, 'x', sizeof parts);
    _splitpath(c.path, parts.drive, parts.dir, parts.fname, parts.ext);
    EXPECT_STREQ(parts.drive, c.drive) << c.path;
    EXPECT_STREQ(parts.dir, c.dir) << c.path;
    EXPECT_STREQ(parts.fname, c.fname) << c.path;
    EXPECT_STREQ(parts.ext, c.ext) << c.path;
  }
}

TEST(SplitPathTest, SkipsNullPartsAndTakesANullPathAsEmpty) {
  char fname[_MAX_FNAME];
  _splitpath("C:\\dir\\name.ext", nullptr, nullptr, fname, nullptr);
  EXPECT_STREQ(fname, "name");
  Parts parts;
  std::memset(&parts, 'x', sizeof parts);
  _splitpath(nullptr, parts.drive, parts.dir, parts.fname, parts.ext);
  EXPECT_STREQ(parts.drive, "");
  EXPECT_STREQ(parts.dir, "");
  EXPECT_STREQ(parts.fname, "");
  EXPECT_STREQ(parts.ext, "");
}

TEST(SplitPathTest, TruncatesEachPartToItsBuffer) {
  // 400 letters and two separators make 402 characters, more than the folder part can hold.
  std::string longDir = "\\" + std::string(400, 'd') + "\\";
  std::string path = "C:" + longDir + std::string(300, 'f') + "." + std::string(300, 'e');
  // Guards after each buffer catch a write past its end.
  struct Guarded {
    char buffer[_MAX_DIR];
    char guard[16];
  } dir, fname, ext;
  for (Guarded* g : {&dir, &fname, &ext}) std::memset(g, '#', sizeof *g);
  _splitpath(path.c_str(), nullptr, dir.buffer, fname.buffer, ext.buffer);
  EXPECT_EQ(std::string(dir.buffer), longDir.substr(0, _MAX_DIR - 1));
  EXPECT_EQ(std::string(fname.buffer), std::string(_MAX_FNAME - 1, 'f'));
  // The dot and the final NUL each take a place, which leaves _MAX_EXT - 2 for the letters.
  EXPECT_EQ(std::string(ext.buffer), "." + std::string(_MAX_EXT - 2, 'e'));
  for (Guarded* g : {&dir, &fname, &ext})
    EXPECT_EQ(std::string(g->guard, 16), std::string(16, '#'));
}

}  // namespace
