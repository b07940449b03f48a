// The small text-file reader that reads browser preference files.
#include "net/CFileEx.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TraceFixture.h"
#include "net/NetTestSupport.h"

namespace {

class CFileExTest : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = jovtest::FreshTestFolder(); }
  std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }

  // Every line ReadLine gives until the end of the file, read with a buffer of `size`.
  static std::vector<std::string> AllLines(CFileEx& file, int size) {
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    while (!file.IsEOF()) {
      int count = file.ReadLine(buffer.data(), size);
      EXPECT_EQ(static_cast<int>(std::string(buffer.data()).size()) + 1, count);
      lines.emplace_back(buffer.data());
    }
    return lines;
  }

  std::string m_folder;
};

TEST_F(CFileExTest, ReadLineSplitsOnLineFeedAndCtrlZAndDropsCarriageReturns) {
  jovtest::WriteWholeFile(PathOf("lines.txt"),
                          "one\r\ntw\ro\n\nthree\x1A"
                          "four");
  CFileEx file;
  ASSERT_TRUE(file.Open(PathOf("lines.txt"), CFileEx::modeOpenExisting));
  EXPECT_EQ((std::vector<std::string>{"one", "two", "", "three", "four"}), AllLines(file, 520));
}

TEST_F(CFileExTest, LongLineComesBackInPiecesThatFitTheBuffer) {
  std::string longLine(600, 'x');
  longLine[518] = 'A';
  longLine[519] = 'B';
  jovtest::WriteWholeFile(PathOf("long.txt"), longLine + "\nnext\n");
  CFileEx file;
  ASSERT_TRUE(file.Open(PathOf("long.txt"), CFileEx::modeOpenExisting));
  std::vector<std::string> lines = AllLines(file, 520);
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(longLine.substr(0, 519), lines[0]);
  EXPECT_EQ(longLine.substr(519), lines[1]);
  EXPECT_EQ("next", lines[2]);
  EXPECT_EQ("", lines[3]);
  char none[1];
  EXPECT_EQ(0, file.ReadLine(none, 0));
}

TEST_F(CFileExTest, EndOfFileIsSetByAReadThatFindsNothingAndClearedByTheNext) {
  jovtest::WriteWholeFile(PathOf("ab.txt"), "ab");
  CFileEx file;
  ASSERT_TRUE(file.Open(PathOf("ab.txt").c_str(), CFileEx::modeOpenExisting));
  char buffer[8] = {};
  EXPECT_EQ(2u, file.Read(buffer, sizeof buffer));
  EXPECT_FALSE(file.IsEOF());
  EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
  EXPECT_TRUE(file.IsEOF());
  EXPECT_EQ(1, file.Seek(1));
  char c = 0;
  EXPECT_EQ(1u, file.ReadChar(c));
  EXPECT_EQ('b', c);
  EXPECT_FALSE(file.IsEOF());
  EXPECT_EQ(2, file.GetPosition());
  EXPECT_EQ(0u, file.ReadChar(c));
  EXPECT_TRUE(file.IsEOF());
  EXPECT_EQ(1u, file.Write("c", 1));
  EXPECT_FALSE(file.IsEOF());
  EXPECT_EQ(-1, file.Seek(-1));
  EXPECT_EQ(static_cast<DWORD>(EINVAL), file.GetLastError());
  file.Close();
  EXPECT_EQ("abc", jovtest::ReadWholeFile(PathOf("ab.txt")));
}

TEST_F(CFileExTest, ModesCreateOrOpenAndNothingElse) {
  const std::string path = PathOf("made.txt");
  CFileEx file;
  EXPECT_FALSE(file.Open(path, CFileEx::modeOpenExisting));
  EXPECT_EQ(static_cast<DWORD>(ENOENT), file.GetLastError());
  for (UINT mode : {0u, 2u, 3u, 5u}) {
    EXPECT_FALSE(file.Open(path, mode)) << mode;
    EXPECT_EQ(static_cast<DWORD>(EINVAL), file.GetLastError());
  }
  EXPECT_FALSE(jovtest::EntryExists(path));

  ASSERT_TRUE(file.Open(path, CFileEx::modeCreateAlways));
  EXPECT_EQ(5u, file.Write("hello", 5));
  file.Close();
  ASSERT_TRUE(file.Open(path, CFileEx::modeOpenExisting));
  char buffer[8] = {};
  EXPECT_EQ(5u, file.Read(buffer, sizeof buffer));
  // Creating again empties it.
  ASSERT_TRUE(file.Open(path, CFileEx::modeCreateAlways));
  EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
  EXPECT_FALSE(file.Open(m_folder, CFileEx::modeOpenExisting));
  EXPECT_EQ(static_cast<DWORD>(EISDIR), file.GetLastError());
}

TEST_F(CFileExTest, ClosedFileAnswersZeroAndMinusOne) {
  CFileEx file;
  char buffer[4];
  EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
  EXPECT_FALSE(file.IsEOF());
  EXPECT_EQ(0u, file.Write("x", 1));
  EXPECT_EQ(-1, file.Seek(0));
  EXPECT_EQ(-1, file.GetPosition());
  file.Close();
}

}  // namespace
