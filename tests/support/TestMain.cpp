/*
 * Hands the GoogleTest run to the sandbox, which calls it in the child.
 */
#include <gtest/gtest.h>

#include "support/TestSandbox.h"

namespace {
int RunAllTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
}  // namespace

int main(int argc, char** argv) { return jovtest::RunInSandbox(argc, argv, RunAllTests); }
