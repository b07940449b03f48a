#pragma once
// Each test process works inside a sandbox folder of its own: the registry file, the config and
// data homes, the temporary directory and the current directory all point into it, so tests never
// touch the user's files. TestMain creates the sandbox and then runs the tests in a child process
// started with the sandbox's environment, because the libraries read their settings while they
// load, before main() could change anything.
#include <string>

namespace jovtest {

// The sandbox root, without a trailing slash.
const std::string& SandboxDir();

// The folder of the running test program, where the helper programs are built too.
std::string ProgramDir();

// Full path of a file of the source tree, given relative to its root ("tools/make-test-media.sh").
// Not derived from __FILE__: a compiler cache may make that relative to the build folder.
std::string SourcePath(const std::string& relative);

// Full path of a helper program built beside the tests (tests/<area>/<name>_helper.cpp).
std::string HelperPath(const std::string& name);

// Runs main's tests inside a fresh sandbox; returns the exit status for main.
int RunInSandbox(int argc, char** argv, int (*runTests)(int, char**));

}  // namespace jovtest
