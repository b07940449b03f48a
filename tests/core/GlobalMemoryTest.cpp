// Global memory blocks: fixed and moveable handles, locking, resizing and freeing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/GlobalMemory.h"

namespace {

bool AllZero(const void* data, size_t from, size_t to) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(GlobalMemoryTest, BlocksOfEveryKindStartZeroedAndLockToTheirData) {
  struct Case {
    const char* name;
    UINT flags;
    bool moveable;
  };
  const Case cases[] = {
      {"fixed", GMEM_FIXED, false},
      {"GPTR", GPTR, false},
      {"moveable", GMEM_MOVEABLE, true},
      {"GHND", GHND, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL block = GlobalAlloc(c.flags, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    void* data = GlobalLock(block);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(AllZero(data, 0, 100));
    std::memset(data, 0xAB, 100);
    if (c.moveable) {
      EXPECT_NE(data, block);
      // Locks count: the second lock gives the same data, and only the last unlock ends it.
      EXPECT_EQ(GlobalLock(block), data);
      EXPECT_TRUE(GlobalUnlock(block));
      EXPECT_FALSE(GlobalUnlock(block));
    } else {
      EXPECT_EQ(data, block);
      EXPECT_FALSE(GlobalUnlock(block));
    }
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
  }
}

TEST(GlobalMemoryTest, ReAllocKeepsTheContentsAndZeroesWhatGrows) {
  for (UINT kind : {GMEM_FIXED, GMEM_MOVEABLE}) {
    SCOPED_TRACE(kind == GMEM_FIXED ? "fixed" : "moveable");
    HGLOBAL block = GlobalAlloc(kind, 16);
    ASSERT_NE(block, nullptr);
    std::memset(GlobalLock(block), 0x5A, 16);
    GlobalUnlock(block);

    // Shrinking and growing back inside the old storage shows zeros, not the old bytes.
    block = GlobalReAlloc(block, 8, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 8u);
    block = GlobalReAlloc(block, 16, 0);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    EXPECT_EQ(bytes[7], 0x5A);
    EXPECT_TRUE(AllZero(bytes, 8, 16));
    GlobalUnlock(block);

    HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    if (kind == GMEM_MOVEABLE) {
      EXPECT_EQ(grown, block);
    }
    EXPECT_EQ(GlobalSize(grown), 4096u);
    bytes = static_cast<unsigned char*>(GlobalLock(grown));
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[7], 0x5A);
    EXPECT_TRUE(AllZero(bytes, 8, 4096));
    GlobalUnlock(grown);
    if (grown != block) {
      EXPECT_EQ(GlobalSize(block), 0u);
    }
    EXPECT_EQ(GlobalFree(grown), nullptr);
  }
}

// Growing moves the data; where a pointer to it is out (a fixed block's handle, a locked
// moveable block) that needs GMEM_MOVEABLE, and without it the block stays as it was.
TEST(GlobalMemoryTest, ReAllocThatWouldMoveAPointerOutFailsAndKeepsTheBlock) {
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(fixed, nullptr);
  ASSERT_NE(moveable, nullptr);
  std::memcpy(fixed, "abc", 4);
  void* locked = GlobalLock(moveable);
  std::memcpy(locked, "xyz", 4);
  for (HGLOBAL block : {fixed, moveable}) {
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
    EXPECT_EQ(GlobalSize(block), 4u);
  }
  EXPECT_STREQ(static_cast<char*>(GlobalLock(fixed)), "abc");
  EXPECT_STREQ(static_cast<char*>(locked), "xyz");
  GlobalUnlock(moveable);
  // Unlocked, the moveable block may move under its handle.
  EXPECT_EQ(GlobalReAlloc(moveable, 1 << 20, 0), moveable);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(moveable)), "xyz");
  GlobalUnlock(moveable);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
}

TEST(GlobalMemoryTest, UnknownHandlesAndImpossibleSizesFailCleanly) {
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  int local = 0;
  HGLOBAL stranger = &local;
  for (HGLOBAL bad : {freed, stranger}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalReAlloc(bad, 16, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, size_t{0x80000000}), nullptr);

  HGLOBAL block = GlobalAlloc(GHND, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalReAlloc(block, size_t{0x80000000}, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(block), 8u);
  EXPECT_EQ(GlobalFree(block), nullptr);

  // An empty block is still a block with a pointer of its own.
  HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalFree(empty), nullptr);
}

}  // namespace
