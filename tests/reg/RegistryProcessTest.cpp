/*
 * Tests what happens to a store file that several processes use, with the helper program
 * reg_writer as the other side. The parent starts a helper with arguments, reads its output lines
 * to know how far it has got, and waits for its exit before checking the result through its own
 * connection. Children find the store through JOV_REGISTRY, which they inherit, so it must point
 * at the right file before a child starts. One test races two writers; the other kills a process
 * around a tree delete and expects all or nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RegTestSupport.h"
#include "platform/reg/RegistryStore.h"
#include "support/TestSandbox.h"

namespace regtest {
namespace {

namespace fs = std::filesystem;
using ProcessTest = RegistryTest;

// The defaulted comparison covers both counts, so a tree that lost values but no keys is also
// unequal.
struct TreeCount {
  DWORD keys = 0;
  DWORD values = 0;
  bool operator==(const TreeCount&) const = default;
};

// Counts the keys (key itself included) and values of the tree below key.
TreeCount CountTree(HKEY key) {
  TreeCount count;
  DWORD values = 0;
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // The key counts itself and its subkeys add their own totals, so a key with two empty subkeys
  // gives 1 + 1 + 1 = 3.
  count.keys = 1;
  count.values = values;
  for (const std::string& name : SubkeyNames(key)) {
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &child), ERROR_SUCCESS) << name;
    ScopedKey closer(child);
    TreeCount below = CountTree(child);
    count.keys += below.keys;
    count.values += below.values;
  }
  return count;
}

TEST_F(ProcessTest, TwoWritersAtOnceOnANewFileLoseNothing) {
  constexpr DWORD kCount = 150;
  // The file must still be missing here, otherwise the writers would not compete for creating it.
  ASSERT_FALSE(fs::exists(StorePath()));
  std::vector<std::unique_ptr<ChildProcess>> writers;
  for (const char* prefix : {"A", "B"}) {
    writers.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
        jovtest::HelperPath("reg_writer"), "write", prefix, std::to_string(kCount)}));
    ASSERT_TRUE(writers.back()->Started());
  }
  // Both start together, so they race even for creating the file's tables.
  for (auto& writer : writers) writer->Write("go\n");
  // Waiting for "done" and then for exit status 0 makes sure that both writers have finished
  // before the parent reads.
  for (auto& writer : writers) {
    std::string line;
    EXPECT_TRUE(writer->ReadLine(&line));
    EXPECT_EQ(line, "done");
    EXPECT_EQ(writer->Wait(), 0);
  }

  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Concurrent");
  for (const char* prefix : {"A", "B"}) {
    for (DWORD i = 0; i < kCount; ++i) {
      std::string name = prefix + std::to_string(i);
      ValueRead read = ReadValue(key.get(), name.c_str());
      ASSERT_EQ(read.result, ERROR_SUCCESS) << name;
      // A value holds its index as four bytes, low byte first: 149 is stored as {149, 0, 0, 0}.
      EXPECT_EQ(read.data,
                (std::vector<BYTE>{static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), 0, 0}))
          << name;
    }
  }
  // The two writers together are expected to leave 2 * 150 / 10 = 30 subkeys.
  EXPECT_EQ(SubkeyNames(key.get()).size(), 2 * kCount / 10);
  EXPECT_EQ(plat::CheckRegistryStoreIntegrityForTesting(), ERROR_SUCCESS);
}

TEST_F(ProcessTest, AWriterKilledDuringATreeDeleteLeavesTheTreeWholeOrGone) {
  constexpr int kBranches = 40;
  constexpr int kLeaves = 40;
  constexpr const char* kTreePath = "Software\\Jov\\Kill\\Tree";
  {
    // The enclosing braces close the handles of this setup before the store is reopened and its
    // file copied.
    ScopedKey tree = CreateKey(HKEY_CURRENT_USER, kTreePath);
    for (int b = 0; b < kBranches; ++b) {
      ScopedKey branch = CreateKey(tree.get(), ("Branch" + std::to_string(b)).c_str());
      for (int l = 0; l < kLeaves; ++l) {
        ScopedKey leaf = CreateKey(branch.get(), ("Leaf" + std::to_string(l)).c_str());
        ASSERT_EQ(SetSz(leaf.get(), "payload", std::string(40, 'p')), ERROR_SUCCESS);
      }
    }
    ScopedKey keep = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Kill\\Keep");
    ASSERT_EQ(SetSz(keep.get(), "kept", "yes"), ERROR_SUCCESS);
  }
  // The tree key, 40 branches and 40 * 40 leaves make 1641 keys, and one payload per leaf makes
  // 1600 values.
  const TreeCount whole{1 + kBranches + kBranches * kLeaves, kBranches * kLeaves};
  // Closing the connection folds the log into the file, so a plain copy is a whole store.
  plat::ReopenRegistryStoreForTesting();
  const std::string pristine = StorePath();

  // Runs one delete on a fresh copy of the full store and returns the time from "ready" to the
  // child's end. It leaves the test's own store pointing at that copy, which is what the checks
  // after each round read.
  auto runDeleter = [&](int round, std::chrono::microseconds killAfter, bool kill) {
    std::string copy = jovtest::SandboxDir() + "/kill-round" + std::to_string(round) + ".db";
    fs::copy_file(pristine, copy, fs::copy_options::overwrite_existing);
    UseStore(copy);
    ChildProcess deleter({jovtest::HelperPath("reg_writer"), "delete", kTreePath});
    std::string line;
    // Timing starts after "ready", so the child's start-up does not count towards the delay before
    // the kill.
    EXPECT_TRUE(deleter.ReadLine(&line));
    EXPECT_EQ(line, "ready");
    auto start = std::chrono::steady_clock::now();
    if (kill) {
      std::this_thread::sleep_for(killAfter);
      deleter.Kill();
    } else {
      EXPECT_TRUE(deleter.ReadLine(&line));
    }
    int status = deleter.Wait();
    // A kill may arrive after the child has already finished, so status 0 is accepted in a killed
    // round too; without a kill nothing else is.
    EXPECT_TRUE(status == 0 || (kill && status == 128 + SIGKILL)) << status;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  };

  // A round left to finish tells how long the delete takes; the kills then land at moments spread
  // from before it starts to after it ends.
  std::chrono::microseconds duration = runDeleter(0, {}, false);
  constexpr int kRounds = 10;
  int wholeRounds = 0;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // With 10 rounds the delay is duration * (round - 1) / 8: zero in round 1, half the duration
    // in round 5, the full duration in round 9 and 9/8 of it in round 10.
    runDeleter(round, duration * (round - 1) / (kRounds - 2), true);

    // Comes before the tree is looked at, because counts from a damaged file would say nothing
    // about the delete.
    ASSERT_EQ(plat::CheckRegistryStoreIntegrityForTesting(), ERROR_SUCCESS);
    HKEY tree = nullptr;
    LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, kTreePath, 0, KEY_READ, &tree);
    if (result == ERROR_SUCCESS) {
      ScopedKey closer(tree);
      EXPECT_EQ(CountTree(tree), whole) << "a tree that is still there is whole";
      ++wholeRounds;
    } else {
      EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
      ScopedKey kill = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Kill");
      EXPECT_EQ(SubkeyNames(kill.get()), std::vector<std::string>{"Keep"})
          << "nothing of the tree is left";
    }
    ScopedKey keep = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Kill\\Keep");
    EXPECT_EQ(ReadValue(keep.get(), "kept").data, Sz("yes"));
    // Reading alone would not show whether the dead process left the store blocked for writers, so
    // something is written as well.
    ASSERT_EQ(SetSz(keep.get(), "after", "the kill"), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(keep.get(), "after").data, Sz("the kill"));
  }
  // Recorded and not checked, as timing decides how many kills come before the delete takes
  // effect.
  RecordProperty("rounds_with_the_tree_whole", wholeRounds);
  plat::ReopenRegistryStoreForTesting();
}

}  // namespace
}  // namespace regtest
