// The trace log where it cannot be written: a container whose current folder is read-only,
// whose log file is, or whose folder is on a full file system plays a clip as it does beside a
// writable log, and leaves nothing behind: no new file, no line, whole or partial.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "faults/FaultJail.h"
#include "faults/FaultSupport.h"
#include "host/ContainerChild.h"
#include "media/TestMedia.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;
using faulttest::ReadWholeFile;
using nlohmann::json;

bool IsEvent(const json& line, const char* name) { return line.contains("event") && line["event"] == name; }

// Opens the clip in a container working in the jail's folder, until it plays, and ends it;
// gives the jail's exit status.
int PlayIn(const faulttest::JailOptions& jail, const std::string& clip) {
  jovtest::ContainerChild child({"--ipc", "--headless", "--events"}, faulttest::JailLauncher(jail));
  child.Send(1, {"Open", clip});
  const json opened = child.Reply(1);
  child.WaitFor([](const json& line) { return IsEvent(line, "Play"); });
  const int status = child.Finish();
  if (status != faulttest::kNoPrivateMounts) {
    EXPECT_TRUE(opened.is_object() && opened["data"] == 1) << opened.dump();
  }
  return status;
}

// Every line of a log is whole: it ends in CR LF, and no CR or LF is inside it.
void ExpectWholeLines(const std::string& log) {
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  size_t start = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_EQ(log.substr(start, end - start).find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(start, log.size());
}

class TraceLogFaultTest : public coretest::WatchedTest {};

TEST_F(TraceLogFaultTest, AnUnwritableLogDropsItsLinesAndTheControlStillPlays) {
  const std::string& media = mediatest::TestMediaDir();
  ASSERT_FALSE(media.empty());
  setenv("JOV_AUDIO_SINK", "fakesink", 1);
  ASSERT_EQ(faulttest::SetSetting("Player", "LogInfo", 1), ERROR_SUCCESS);
  ASSERT_TRUE(faulttest::RegisterControl());
  const std::string base = jovtest::SandboxDir() + "/trace-";
  // Exactly one page of whole lines: on the full file system no block of the old log has room
  // left for a new line.
  std::string oldLog;
  while (oldLog.size() < 4096) oldLog += std::string(62, 'o') + "\r\n";
  enum class After { NewLog, NoFile, OldLogOnly };
  const struct {
    const char* name;
    mode_t folderMode;
    mode_t oldLogMode;  // 0: no log there before
    bool full;
    After after;
  } cases[] = {
      {"writable", 0755, 0, false, After::NewLog},
      {"read-only-folder", 0555, 0, false, After::NoFile},
      {"read-only-log", 0755, 0444, false, After::OldLogOnly},
      {"full-file-system", 0755, 0644, true, After::OldLogOnly},
  };
  // The containers run side by side, each in a folder of its own.
  std::vector<std::future<int>> runs;
  for (const auto& entry : cases) {
    const std::string folder = base + entry.name;
    fs::create_directory(folder);
    if (entry.oldLogMode) {
      std::ofstream(folder + "/JOVPlayer1.log", std::ios::binary) << oldLog;
      chmod((folder + "/JOVPlayer1.log").c_str(), entry.oldLogMode);
    }
    chmod(folder.c_str(), entry.folderMode);
    const faulttest::JailOptions jail{folder, entry.full ? folder : ""};
    runs.push_back(std::async(std::launch::async, [jail, clip = media + "/colours.ogv"] { return PlayIn(jail, clip); }));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& entry = cases[i];
    SCOPED_TRACE(entry.name);
    const std::string folder = base + entry.name;
    const std::string log = folder + "/JOVPlayer1.log";
    const int status = runs[i].get();
    chmod(folder.c_str(), 0755);
    if (status == faulttest::kNoPrivateMounts) GTEST_SKIP() << "no private mount namespace here for a full file system";
    EXPECT_EQ(status, 0);

    switch (entry.after) {
      case After::NewLog: {
        const std::string written = ReadWholeFile(log);
        EXPECT_NE(written.find("CTivanoCtrl::OnCreate"), std::string::npos) << "logging is on";
        ExpectWholeLines(written);
        break;
      }
      case After::NoFile:
        EXPECT_TRUE(fs::is_empty(folder)) << "nothing is left in a folder that could not take the log";
        break;
      case After::OldLogOnly:
        EXPECT_EQ(ReadWholeFile(log), oldLog) << "no line, whole or partial, was added";
        break;
    }
  }
}

}  // namespace
