#pragma once
// The clips of the format table, made by make-format-clip.sh beside this file into the test's
// sandbox when a test first asks for one. Call from the test thread.
#include <string>

namespace formatstest {

// The clip of `row` under `file` in a folder of its own (a stream's server may serve the folder);
// empty, after a test failure is recorded, when it cannot be made.
std::string MakeClip(const std::string& row, const std::string& file);

}  // namespace formatstest
