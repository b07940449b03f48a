#pragma once
// Runs each trace test in a fresh current directory of its own with logging switched on, and
// reads back what the log file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jovtest {

// The whole content of a file, or "" when it does not exist.
std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);
// Splits a log into its lines; each must end in CR LF, or the test fails.
std::vector<std::string> SplitLogLines(const std::string& log);
// "Www Mmm dd hh:mm:ss.mmm yyyy " with the layout of the log's prefix.
bool HasTracePrefix(const std::string& line);

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string LogPath() const { return m_dir + "/JOVPlayer1.log"; }
  // A fresh folder below the sandbox.
  std::string MakeDir(const std::string& name) const;

  std::string m_dir;
  std::string m_previousDir;
};

}  // namespace jovtest
