/*
 * Checks the wildcard matcher on its own and then CFileFind over a small real folder. FindFile
 * starts a search and says whether anything matched; each FindNextFile then makes one entry
 * current and returns whether more follow. The last entry therefore comes with FALSE and is still
 * valid, so a loop must use the entry before it tests the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os/OsTestSupport.h"
#include "platform/os/CFileFind.h"
#include "platform/os/Wildcard.h"

namespace {

namespace fs = std::filesystem;

TEST(WildcardTest, MatchesAsTheFindFileCallsDo) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // "*.*" also takes names without a dot, and a final ".*" may match nothing at all, so "file.*"
  // takes "file" but not "files". "?" stands for exactly one character, even one of two UTF-8
  // bytes, and case is ignored beyond ASCII too. "*a*b" must reach the end of the name: "xxaxxb"
  // fits, "xxaxxbc" has a c left over.
  const Case cases[] = {
      {"*.*", "clip.mp4", true},
      {"*.*", "noext", true},
      {"*.*", ".", true},
      {"*", "anything.at.all", true},
      {"*.jpg", "PHOTO.JPG", true},
      {"*.jpg", "photo.jpeg", false},
      {"*.jpg", "jpg", false},
      {"file.*", "file", true},
      {"file.*", "files", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"?", "\xC3\xA9", true},  // one character, two bytes
      {"\xC3\x89*", "\xC3\xA9t\xC3\xA9.txt", true},
      {"*a*b", "xxaxxb", true},
      {"*a*b", "xxaxxbc", false},
      {"log??.txt", "LOG07.TXT", true},
      {"", "x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

class CFileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = ostest::FreshFolder();
    // The spellings differ in case on purpose, for the order and matching tests; the four bytes of
    // content are what GetLength is checked against.
    for (const char* name : {"b.JPG", "a.jpg", "C.Jpg", "d.png", "noext"})
      ostest::WriteFile(m_folder + "/" + name, "1234");
    fs::create_directories(m_folder + "/Sub");
  }

  // Every name the search yields, in the class library's loop.
  static std::vector<std::string> Names(CFileFind& find) {
    std::vector<std::string> names;
    // Starts TRUE because FindNextFile must run once before any entry is current. The caller must
    // already have had a successful FindFile.
    BOOL more = TRUE;
    while (more) {
      // The name is added even if this returns FALSE, since that same call made the last entry
      // current. Looping directly on the return value would lose it.
      more = find.FindNextFile();
      names.emplace_back(find.GetFileName());
    }
    return names;
  }

  std::string m_folder;
};

TEST_F(CFileFindTest, StarDotStarListsEverythingInAStableOrder) {
  CFileFind find;
  ASSERT_TRUE(find.FindFile((m_folder + "\\*.*").c_str()));
  // The order ignores case: by plain bytes C.Jpg would come before a.jpg, and Sub before all the
  // lower-case names.
  EXPECT_EQ(Names(find), (std::vector<std::string>{".", "..", "a.jpg", "b.JPG", "C.Jpg", "d.png",
                                                   "noext", "Sub"}));
}

TEST_F(CFileFindTest, PatternsMatchIgnoringCaseAndTheFolderIsResolved) {
  CFileFind find;
  ASSERT_TRUE(find.FindFile((m_folder + "/*.JPG").c_str()));
  EXPECT_EQ(Names(find), (std::vector<std::string>{"a.jpg", "b.JPG", "C.Jpg"}));
  // Starts a new search on the same object without a Close. The path enters Sub and leaves it
  // twice, so it ends in the folder itself.
  ASSERT_TRUE(find.FindFile((m_folder + "\\SUB\\..\\SUB\\..\\d.*").c_str()));
  EXPECT_EQ(Names(find), std::vector<std::string>{"d.png"});
  // An empty result is already reported by FindFile, as are a missing folder and a pattern with no
  // name after the last separator.
  EXPECT_FALSE(find.FindFile((m_folder + "\\*.gif").c_str()));
  EXPECT_FALSE(find.FindFile((m_folder + "\\Missing\\*.*").c_str()));
  EXPECT_FALSE(find.FindFile((m_folder + "\\").c_str()));
}

TEST_F(CFileFindTest, TheLastEntryIsCurrentWhenFindNextFileSaysNoMore) {
  CFileFind find;
  ASSERT_TRUE(find.FindFile((m_folder + "\\A.JPG").c_str()));
  // Nothing is current before the first FindNextFile.
  EXPECT_EQ(std::string(find.GetFileName()), "");
  // The pattern fits a single entry, so the first call already returns FALSE while making a.jpg
  // current.
  EXPECT_FALSE(find.FindNextFile());
  EXPECT_EQ(std::string(find.GetFileName()), "a.jpg");
  // The path shows the name as it is on disk, with forward slashes, not the text of the pattern.
  EXPECT_EQ(std::string(find.GetFilePath()), m_folder + "/a.jpg");
  EXPECT_EQ(std::string(find.GetFileTitle()), "a");
  EXPECT_EQ(find.GetLength(), 4u);
  EXPECT_FALSE(find.IsDirectory());
  EXPECT_FALSE(find.IsDots());
  // Asking again changes nothing.
  EXPECT_FALSE(find.FindNextFile());
  EXPECT_EQ(std::string(find.GetFileName()), "a.jpg");
  find.Close();
  EXPECT_EQ(std::string(find.GetFileName()), "");
}

TEST_F(CFileFindTest, TellsFoldersAndDotsApart) {
  CFileFind find;
  ASSERT_TRUE(find.FindFile((m_folder + "\\*").c_str()));
  std::vector<std::string> folders;
  std::vector<std::string> dots;
  BOOL more = TRUE;
  while (more) {
    more = find.FindNextFile();
    // Both dot entries count as folders as well, so code that descends into folders has to test
    // IsDots too.
    if (find.IsDirectory()) folders.emplace_back(find.GetFileName());
    if (find.IsDots()) dots.emplace_back(find.GetFileName());
  }
  EXPECT_EQ(folders, (std::vector<std::string>{".", "..", "Sub"}));
  EXPECT_EQ(dots, (std::vector<std::string>{".", ".."}));
}

TEST_F(CFileFindTest, RelativePatternsStartAtTheCurrentDirectory) {
  std::string cwd = fs::current_path().string();
  // Made below the current directory, so that its bare name works as a relative path.
  std::string folder = ostest::FreshFolder(cwd);
  ostest::WriteFile(folder + "/Here.txt", "x");
  std::string name = fs::path(folder).filename().string();
  CFileFind find;
  ASSERT_TRUE(find.FindFile((name + "\\*.TXT").c_str()));
  EXPECT_FALSE(find.FindNextFile());
  // The reported path is absolute although the pattern was relative.
  EXPECT_EQ(std::string(find.GetFilePath()), folder + "/Here.txt");
  // No folder part at all: the pattern names an entry of the current directory.
  ASSERT_TRUE(find.FindFile(name.c_str()));
  EXPECT_FALSE(find.FindNextFile());
  EXPECT_TRUE(find.IsDirectory());
  EXPECT_EQ(std::string(find.GetFilePath()), folder);
}

}  // namespace
