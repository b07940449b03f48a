#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/os/CaseMemory.h"
#include "support/GccFalsePositive.h"

namespace {

using plat::CaseMemory;

TEST(CaseMemoryTest, TheNewestOriginalForAnExactKeyWins) {
  CaseMemory memory;
  EXPECT_EQ(memory.Lookup("HTTP://HOST/CLIP.MP4"), std::nullopt);
  memory.Remember("MMS://HOST/CLIP.MP4", "mms://host/Clip.mp4");
  memory.Remember("MMS://HOST/CLIP.MP4", "mms://Host/clip.MP4");
  EXPECT_EQ(memory.Lookup("MMS://HOST/CLIP.MP4"), "mms://Host/clip.MP4");
  // Keys are the texts exactly as they will be handed on, so case counts.
  EXPECT_EQ(memory.Lookup("mms://host/clip.mp4"), std::nullopt);
}

TEST(CaseMemoryTest, DropsTheOldestEntriesPastItsCapacity) {
  CaseMemory memory(3);
  memory.Remember("A", "a");
  memory.Remember("B", "b");
  memory.Remember("C", "c");
  // Recording A again makes it the newest, so B is the oldest now.
  memory.Remember("A", "a2");
  memory.Remember("D", "d");
  EXPECT_EQ(memory.Lookup("B"), std::nullopt);
  EXPECT_EQ(memory.Lookup("A"), "a2");
  EXPECT_EQ(memory.Lookup("C"), "c");
  EXPECT_EQ(memory.Lookup("D"), "d");
}

// g++ 12 at -O3 warns on "literal" + std::string here: a false positive (support/GccFalsePositive.h).
JOV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
TEST(CaseMemoryTest, TheDefaultTableKeepsAFewHundredEntries) {
  CaseMemory memory;
  for (size_t i = 0; i <= CaseMemory::kDefaultCapacity; ++i)
    memory.Remember("K" + std::to_string(i), "k" + std::to_string(i));
  EXPECT_EQ(memory.Lookup("K0"), std::nullopt);
  EXPECT_EQ(memory.Lookup("K1"), "k1");
  EXPECT_EQ(memory.Lookup("K" + std::to_string(CaseMemory::kDefaultCapacity)),
            "k" + std::to_string(CaseMemory::kDefaultCapacity));
}

TEST(CaseMemoryTest, TheSharedTableIsSafeFromManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kRounds; ++i) {
        std::string key = "T" + std::to_string(t) + "/" + std::to_string(i % 50);
        plat::RememberOriginalCase(key, "t" + std::to_string(t) + "/" + std::to_string(i));
        std::optional<std::string> found = plat::LookupOriginalCase(key);
        // Only this thread writes its keys, so what it reads back is what it last wrote.
        ASSERT_EQ(found, "t" + std::to_string(t) + "/" + std::to_string(i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}
JOV_GCC_FALSE_POSITIVE_END()

}  // namespace
