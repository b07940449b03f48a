/*
 * Exercises the in-memory file in three setups: a buffer it grows itself, a fixed buffer lent by
 * the caller, and a lent buffer it may leave behind. The tests write, seek and read back, so
 * length and position are checked together after each step. Detach ends the file's hold on its
 * memory, and from then on the test has to free it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/os/CMemFile.h"

namespace {

// Detach hands over memory from malloc, so it must go back through free; the default delete of
// unique_ptr would not match.
struct FreeDeleter {
  void operator()(BYTE* p) const { std::free(p); }
};
using Owned = std::unique_ptr<BYTE, FreeDeleter>;

std::string Text(const BYTE* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

TEST(CMemFileTest, GrowsInStepsAndHandsOverAMallocBuffer) {
  CMemFile file(4);
  EXPECT_TRUE(file.Write("hello", 5));
  EXPECT_TRUE(file.Write(" world", 6));
  EXPECT_EQ(file.GetLength(), 11u);
  EXPECT_EQ(file.GetPosition(), 11u);
  EXPECT_EQ(file.Seek(0, CFile::begin), 0);
  char text[16] = {};
  // Only 11 of the 16 bytes get filled, and the zeros left behind them end the string for the
  // comparison below.
  EXPECT_EQ(file.Read(text, sizeof text), 11u);
  EXPECT_STREQ(text, "hello world");
  Owned data(file.Detach());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Text(data.get(), 11), "hello world");
  EXPECT_EQ(file.GetLength(), 0u);
  // Usable again after handing its buffer over.
  EXPECT_TRUE(file.Write("x", 1));
  EXPECT_EQ(file.GetLength(), 1u);
}

TEST(CMemFileTest, ANeverWrittenFileDetachesNothing) {
  CMemFile file;
  EXPECT_EQ(file.Detach(), nullptr);
}

TEST(CMemFileTest, AnAttachedFixedBufferIsReadAndOverwrittenButNeverOutgrown) {
  BYTE buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  {
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2);
    EXPECT_TRUE(file.Write("XY", 2));
    // Without a grow step the size is fixed: 8 bytes from position 4 would need 12 of 6, so
    // nothing is written and the position stays.
    EXPECT_FALSE(file.Write("too long", 8));
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_FALSE(file.SetLength(7));
    char rest[8] = {};
    EXPECT_EQ(file.Read(rest, sizeof rest), 2u);
    EXPECT_STREQ(rest, "ef");
  }
  // The caller's buffer survives the file and holds what was written into it.
  EXPECT_EQ(Text(buffer, 6), "abXYef");
}

TEST(CMemFileTest, OutgrowingAnAttachedBufferMovesIntoOneOfItsOwn) {
  BYTE buffer[4] = {};
  CMemFile file(buffer, sizeof buffer, 8);
  // Given a grow step, the attached buffer counts as spare room and not as content, so the length
  // starts at 0.
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_TRUE(file.Write("abc", 3));
  EXPECT_TRUE(file.Write("defgh", 5));
  Owned data(file.Detach());
  ASSERT_NE(data.get(), buffer);
  EXPECT_EQ(Text(data.get(), 8), "abcdefgh");
}

TEST(CMemFileTest, GapsPastTheEndReadAsZeros) {
  CMemFile file;
  // The end is at 0, so this lands on 3; writing there leaves bytes 0 to 2 as a gap, and
  // SetLength(6) adds bytes 4 and 5.
  EXPECT_EQ(file.Seek(3, CFile::end), 3);
  EXPECT_TRUE(file.Write("z", 1));
  EXPECT_TRUE(file.SetLength(6));
  EXPECT_EQ(file.GetLength(), 6u);
  file.SeekToBegin();
  char data[6];
  std::memset(data, 'x', sizeof data);
  EXPECT_EQ(file.Read(data, sizeof data), 6u);
  EXPECT_EQ(std::string(data, 6), std::string("\0\0\0z\0\0", 6));
  // 6 - 7 lies before the start and 7 is no valid origin; both fail and leave the position at 6.
  EXPECT_EQ(file.Seek(-7, CFile::end), -1);
  EXPECT_EQ(file.Seek(1, 7), -1);
  EXPECT_EQ(file.GetPosition(), 6u);
  EXPECT_TRUE(file.SetLength(2));
  EXPECT_EQ(file.GetPosition(), 2u);
  EXPECT_FALSE(file.Open("anything", CFile::modeRead));
}

}  // namespace
