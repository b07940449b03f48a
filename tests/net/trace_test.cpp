#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TraceFixture.h"
#include "net/TraceText.h"
#include "net/WriteTrace.h"
#include "support/TestSandbox.h"

namespace jovtest {
namespace {

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

time_t UtcTime(int year, int month, int day, int hour, int minute, int second) {
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timegm(&t);
}

TEST(TraceLine, PrefixHasTheCtimeLayoutWithMilliseconds) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    time_t when;
    unsigned short milliseconds;
    const char* expected;
  };
  const Case cases[] = {
      {UtcTime(1998, 3, 5, 14, 7, 9), 42, "Thu Mar  5 14:07:09.042 1998 CTivanoCtrl::OnCreate\r\n"},
      {UtcTime(2026, 12, 22, 9, 0, 0), 7, "Tue Dec 22 09:00:00.007 2026 CTivanoCtrl::OnCreate\r\n"},
      {UtcTime(2000, 1, 1, 0, 0, 59), 999, "Sat Jan  1 00:00:59.999 2000 CTivanoCtrl::OnCreate\r\n"},
  };
  for (const Case& c : cases) {
    char line[kTraceLineBufferSize];
    size_t length = BuildTraceLine(c.when, c.milliseconds, "CTivanoCtrl::OnCreate", line);
    EXPECT_EQ(std::string(c.expected), std::string(line, length));
  }
}

TEST(TraceLine, PasswordsInLocatorsAreMasked) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"Opening : HTTP://USER:SECRET@HOST/A.WMV", "Opening : HTTP://USER:***@HOST/A.WMV"},
      {"mms://u:p@h:1755/x and http://a:b@c/", "mms://u:***@h:1755/x and http://a:***@c/"},
      {"http://user@host/no-password", "http://user@host/no-password"},
      {"http://host/path?mail=a:b@c", "http://host/path?mail=a:b@c"},
      {"ftp://u:p:q@h", "ftp://u:***@h"},
      // Whatever the password holds and whatever the scheme.
      {"rtsp://u:pa/ss@h/x", "rtsp://u:***@h/x"},
      {"IJL://U:A:B/D?E#F@H:8080/LIVE then https://x:y/z@w", "IJL://U:***@H:8080/LIVE then https://x:***@w"},
      {"MMS://VIEWER:S3CRET/PW@127.0.0.1:1755/A.ASF", "MMS://VIEWER:***@127.0.0.1:1755/A.ASF"},
      {"http://user@host:8080/a", "http://user@host:8080/a"},
      {"http://host:8080/a", "http://host:8080/a"},
      {"http://me@mail.example:pw@host/", "http://me@mail.example:***@host/"},
      {"no locator : here @", "no locator : here @"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, MaskUrlPasswords(c.text)) << c.text;
}

using WriteTraceTest = TraceTest;

TEST_F(WriteTraceTest, AppendsOneLinePerCallWithTheTextUnchanged) {
  EXPECT_FALSE(FileExists(LogPath()));
  WriteTrace("CTivanoCtrl::CTivanoCtrl");
  ASSERT_TRUE(FileExists(LogPath()));
  WriteTrace("Opening : C:\\MEDIA\\100%S%D.MPG %s %d %ld");
  WriteTrace("");

  std::vector<std::string> lines = SplitLogLines(ReadWholeFile(LogPath()));
  ASSERT_EQ(3u, lines.size());
  for (const std::string& line : lines) EXPECT_TRUE(HasTracePrefix(line)) << line;
  EXPECT_EQ("CTivanoCtrl::CTivanoCtrl", lines[0].substr(29));
  EXPECT_EQ("Opening : C:\\MEDIA\\100%S%D.MPG %s %d %ld", lines[1].substr(29));
  EXPECT_EQ(29u, lines[2].size());
}

TEST_F(WriteTraceTest, LongTextIsCutToTheLineBuffer) {
  std::string text(3000, 'x');
  text[2015] = 'L';
  WriteTrace(text.c_str());
  std::string log = ReadWholeFile(LogPath());
  ASSERT_EQ(29u + 2016u + 2u, log.size());
  EXPECT_EQ('L', log[29 + 2015]);
  EXPECT_EQ("\r\n", log.substr(29 + 2016));
}

TEST_F(WriteTraceTest, TwoThreadsWriteWholeSeparateLines) {
  constexpr int kLinesPerThread = 300;
  auto writer = [](char tag) {
    for (int i = 0; i < kLinesPerThread; ++i) {
      std::string text = std::string(1, tag) + " line " + std::to_string(i) + " " + std::string(200, tag);
      WriteTrace(text.c_str());
    }
  };
  std::thread a(writer, 'A');
  std::thread b(writer, 'B');
  a.join();
  b.join();

  std::vector<std::string> lines = SplitLogLines(ReadWholeFile(LogPath()));
  ASSERT_EQ(2u * kLinesPerThread, lines.size());
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    ASSERT_TRUE(HasTracePrefix(line)) << line;
    std::string text = line.substr(29);
    char tag = text[0];
    std::string counter = text.substr(0, text.find(' ', 7));
    EXPECT_EQ(text, counter + " " + std::string(200, tag)) << "interleaved line: " << line;
    seen.insert(counter);
  }
  EXPECT_EQ(2u * kLinesPerThread, seen.size());
}

TEST_F(WriteTraceTest, EachLineGoesToTheCurrentDirectoryOfTheMoment) {
  WriteTrace("first");
  std::string other = MakeDir("moved");
  ASSERT_EQ(0, chdir(other.c_str()));
  WriteTrace("second");

  std::vector<std::string> firstLines = SplitLogLines(ReadWholeFile(LogPath()));
  std::vector<std::string> secondLines = SplitLogLines(ReadWholeFile(other + "/JOVPlayer1.log"));
  ASSERT_EQ(1u, firstLines.size());
  ASSERT_EQ(1u, secondLines.size());
  EXPECT_EQ("first", firstLines[0].substr(29));
  EXPECT_EQ("second", secondLines[0].substr(29));
}

TEST_F(WriteTraceTest, LogThatCannotBeOpenedDropsTheLineQuietly) {
  // A folder in the log's place cannot be opened as a file, whoever runs the test.
  std::string blocked = MakeDir("blocked");
  std::filesystem::create_directory(blocked + "/JOVPlayer1.log");
  ASSERT_EQ(0, chdir(blocked.c_str()));
  WriteTrace("dropped");
  EXPECT_TRUE(std::filesystem::is_directory(blocked + "/JOVPlayer1.log"));
  ASSERT_EQ(0, chdir(m_dir.c_str()));
  WriteTrace("kept");
  std::vector<std::string> lines = SplitLogLines(ReadWholeFile(LogPath()));
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("kept", lines[0].substr(29));
}

// The log may hold locators: one made here is the user's alone, whatever the umask allows.
TEST_F(WriteTraceTest, NewLogIsReadableByItsOwnerOnly) {
  const mode_t previous = umask(0);
  WriteTrace("first");
  umask(previous);
  struct stat info {};
  ASSERT_EQ(0, stat(LogPath().c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 07777);
}

// Only a regular file takes lines: a link at the log's name is not followed, whether its target
// exists or not, and a FIFO there neither blocks the writer nor gets a line.
TEST_F(WriteTraceTest, WhatIsNotARegularFileAtTheLogsNameGetsNoLine) {
  const std::string target = m_dir + "/elsewhere.txt";
  auto linkToTarget = [&] { return symlink(target.c_str(), LogPath().c_str()) == 0; };
  struct Case {
    const char* what;
    std::function<bool()> make;
    bool targetExists;
  } cases[] = {
      {"link to a file", [&] { WriteFile(target, "kept\n"); return linkToTarget(); }, true},
      {"dangling link", [&] { unlink(target.c_str()); return linkToTarget(); }, false},
      {"FIFO", [&] { return mkfifo(LogPath().c_str(), 0600) == 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(LogPath().c_str());
    ASSERT_TRUE(c.make());
    // A writer stuck on the FIFO fails the test at once instead of hanging it.
    auto writer = std::async(std::launch::async, [] { WriteTrace("Opening : HTTP://HOST/A.WMV"); });
    ASSERT_EQ(std::future_status::ready, writer.wait_for(std::chrono::seconds(10)));
    struct stat info {};
    ASSERT_EQ(0, lstat(LogPath().c_str(), &info));
    EXPECT_FALSE(S_ISREG(info.st_mode));
    if (c.targetExists) EXPECT_EQ("kept\n", ReadWholeFile(target));
    else EXPECT_FALSE(FileExists(target));
  }
  unlink(LogPath().c_str());
}

// Runs a program in `dir` and waits for it; returns its exit status.
int RunProgram(std::vector<std::string> args, const std::string& dir) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A host process in `dir` that writes each of `lines` as a trace line.
int RunProbeHost(const std::string& dir, const std::vector<std::string>& lines) {
  std::vector<std::string> args = {HelperPath("trace_probe")};
  args.insert(args.end(), lines.begin(), lines.end());
  return RunProgram(args, dir);
}

int RunJovreg(const std::vector<std::string>& args) {
  std::vector<std::string> all = {ProgramDir() + "/jovreg"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all, SandboxDir());
}

// The switch is read once while the library loads: the registry value decides for the next host.
TEST_F(WriteTraceTest, LogInfoValueSwitchesTheLogForTheNextLibraryStart) {
  const std::string key = "HKCU\\Software\\JOV\\JOVPlayer1\\Player";

  std::string absent = MakeDir("absent");
  ASSERT_EQ(0, RunProbeHost(absent, {"one", "two", "three"}));
  EXPECT_FALSE(FileExists(absent + "/JOVPlayer1.log"));

  ASSERT_EQ(0, RunJovreg({"set", key, "LogInfo", "dword", "1"}));
  std::string on = MakeDir("on");
  ASSERT_EQ(0, RunProbeHost(on, {"CTivanoCtrl::OnCreate", "Opening : HTTP://A:B@HOST/X.WMV"}));
  std::vector<std::string> lines = SplitLogLines(ReadWholeFile(on + "/JOVPlayer1.log"));
  ASSERT_EQ(2u, lines.size());
  EXPECT_TRUE(HasTracePrefix(lines[0])) << lines[0];
  EXPECT_EQ("CTivanoCtrl::OnCreate", lines[0].substr(29));
  EXPECT_EQ("Opening : HTTP://A:***@HOST/X.WMV", lines[1].substr(29));

  ASSERT_EQ(0, RunJovreg({"set", key, "LogInfo", "dword", "0"}));
  std::string off = MakeDir("off");
  ASSERT_EQ(0, RunProbeHost(off, {"one"}));
  EXPECT_FALSE(FileExists(off + "/JOVPlayer1.log"));
}

}  // namespace
}  // namespace jovtest
