#pragma once
// Runs this test program again as a child with a changed environment and a test filter, for
// tests that need a process of their own: the process's presenter is chosen once, on first use,
// from the environment it starts with.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace displaytest {

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ChildResult {
  int status = -1;     // the exit status, 128 + the signal for a killed child, -1 if not started
  std::string output;  // what it wrote on standard output and error
};

// The child runs the tests `filter` selects; a child still running after the watchdog is killed.
ChildResult RunSelf(const std::string& filter, const EnvChanges& changes);

}  // namespace displaytest
