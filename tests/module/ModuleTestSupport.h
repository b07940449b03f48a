#pragma once
// Shared pieces of the module tests: the control library's path, a listing of a registry subtree
// to compare registrations by, and programs run as a separate process with their output caught.
// Used on the test thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "support/UserInput.h"

namespace moduletest {

using coretest::WatchedTest;

// The absolute path of libJOVPlayer1.so, which the test program links.
std::string LibraryPath();

// Every key and value below HKCR\path, one line each ("key" or "key|name|value"), sorted; empty
// when the key does not exist.
std::vector<std::string> ClassesTree(const std::string& path);

struct ProgramResult {
  int status;  // the exit status, or 128 + the signal
  std::string output;
};
// Runs argv (argv[0] a path) in the sandbox's folder and catches what it writes to stdout.
ProgramResult RunProgram(const std::vector<std::string>& argv);

using jovtest::ClickOn;
using jovtest::Headless;
using jovtest::UserScript;

}  // namespace moduletest
