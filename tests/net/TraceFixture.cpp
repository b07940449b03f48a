#include "TraceFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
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

bool HasTracePrefix(const std::string& line) {
  static const std::regex prefix(
      "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} [0-9]{4} ");
  return std::regex_search(line, prefix);
}

std::string TraceTest::MakeDir(const std::string& name) const {
  static std::atomic<int> counter{0};
  std::string dir = SandboxDir() + "/" + name + std::to_string(counter++);
  std::filesystem::create_directories(dir);
  return dir;
}

void TraceTest::SetUp() {
  m_previousDir = std::filesystem::current_path().string();
  m_dir = MakeDir("trace");
  ASSERT_EQ(0, chdir(m_dir.c_str()));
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
