/*
 * Moves each trace test into a new current directory, switches the application's logging on for
 * its duration and supplies the helpers that read a log back. SetUp keeps the old directory before
 * it changes to the new one, and TearDown switches logging off before it goes back. SplitLogLines
 * reports a malformed log as a test failure itself and still returns the lines it could split.
 */
#include "TraceFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "control/CTivanoApp.h"
#include "support/TestSandbox.h"

namespace jovtest {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> SplitLogLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find("\r\n", pos);
    if (end == std::string::npos) {
      // The unfinished last piece is reported but not added to the result.
      ADD_FAILURE() << "log does not end in CR LF: " << log.substr(pos);
      break;
    }
    std::string line = log.substr(pos, end - pos);
    EXPECT_EQ(std::string::npos, line.find('\n')) << "stray line feed in " << line;
    lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

// Checks the layout character by character: "Www Mmm dd hh:mm:ss.mmm yyyy ".
bool HasTracePrefix(const std::string& line) {
  static const std::string kDays = "MonTueWedThuFriSatSun";
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // All fixed positions below lie within 29 characters, so this check has to come first.
  if (line.size() < 29) return false;
  auto digits = [&](size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
      if (line[i] < '0' || line[i] > '9') return false;
    return true;
  };
  // The position must also be a multiple of three: "onT" occurs in kDays at 1 and is refused,
  // while "Tue" at 3 passes. Day numbers below ten are padded with a space, not a zero.
  size_t day = kDays.find(line.substr(0, 3));
  size_t month = kMonths.find(line.substr(4, 3));
  return day != std::string::npos && day % 3 == 0 && month != std::string::npos &&
         month % 3 == 0 && line[3] == ' ' && line[7] == ' ' &&
         (line[8] == ' ' || (line[8] >= '1' && line[8] <= '3')) && digits(9, 1) &&
         line[10] == ' ' && digits(11, 2) && line[13] == ':' && digits(14, 2) && line[16] == ':' &&
         digits(17, 2) && line[19] == '.' && digits(20, 3) && line[23] == ' ' && digits(24, 4) &&
         line[28] == ' ';
}

std::string TraceTest::MakeDir(const std::string& name) const {
  // One counter serves all tests of the process, so two calls with the same name still get
  // different folders.
  static std::atomic<int> counter{0};
  std::string dir = SandboxDir() + "/" + name + std::to_string(counter++);
  std::filesystem::create_directories(dir);
  return dir;
}

void TraceTest::SetUp() {
  m_previousDir = std::filesystem::current_path().string();
  m_dir = MakeDir("trace");
  ASSERT_EQ(0, chdir(m_dir.c_str()));
  // The flag is changed under the log's own lock, here and in TearDown.
  theApp.m_csLog.Lock();
  theApp.m_bLogInfo = TRUE;
  theApp.m_csLog.Unlock();
}

void TraceTest::TearDown() {
  theApp.m_csLog.Lock();
  theApp.m_bLogInfo = FALSE;
  theApp.m_csLog.Unlock();
  EXPECT_EQ(0, chdir(m_previousDir.c_str()));
}

}  // namespace jovtest
