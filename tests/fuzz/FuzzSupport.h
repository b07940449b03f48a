#pragma once
// What every fuzz target shares: the process runs inside a test sandbox (its own registry,
// XDG homes and temporary folder, entered before the libraries load), with the caller's working
// directory kept so corpus folders and crash files given on the command line stay where they were.
// One thread, libFuzzer's, calls these.
#include <cstddef>
#include <cstdint>
#include <string>

namespace jovfuzz {

// A file below the sandbox's temporary folder that holds exactly the bytes; its path.
std::string WriteInputFile(const char* name, const uint8_t* data, size_t size);

// A path below the sandbox's temporary folder (nothing is made there).
std::string SandboxPath(const char* name);

// Ends the process with a message when an invariant of the code under test is broken, so
// libFuzzer keeps the input as a crash.
void Require(bool condition, const char* what);

}  // namespace jovfuzz
