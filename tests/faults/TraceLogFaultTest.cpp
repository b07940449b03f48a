// The trace log where it cannot be written: a container whose current folder is read-only, or
// whose log file is, plays a clip as it does beside a writable log, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/CoreTestSupport.h"
#include "faults/FaultJail.h"
#include "host/ContainerChild.h"
#include "media/TestMedia.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void SwitchLoggingOn() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Player", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD on = 1;
  EXPECT_EQ(RegSetValueExA(key, "LogInfo", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on), ERROR_SUCCESS);
  RegCloseKey(key);
}

bool IsEvent(const json& line, const char* name) { return line.contains("event") && line["event"] == name; }

// Opens the clip in a container working in folder, until it plays, and ends it.
void PlayIn(const std::string& folder, const std::string& clip) {
  jovtest::ContainerChild child({"--ipc", "--headless", "--events"}, faulttest::JailLauncher({folder, ""}));
  child.Send(1, {"Open", clip});
  EXPECT_EQ(child.Reply(1)["data"], 1);
  EXPECT_FALSE(child.WaitFor([](const json& line) { return IsEvent(line, "Play"); }).is_null()) << folder;
  EXPECT_EQ(child.Finish(), 0) << folder;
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
  SwitchLoggingOn();
  const std::string base = jovtest::SandboxDir() + "/trace-";
  const std::string readOnlyLogText = "an old log\r\n";
  const struct {
    const char* name;
    mode_t folderMode;
    const char* logText;  // a read-only log already there, or null
  } cases[] = {
      {"writable", 0755, nullptr},
      {"read-only-folder", 0555, nullptr},
      {"read-only-log", 0755, readOnlyLogText.c_str()},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::string folder = base + entry.name;
    const std::string log = folder + "/JOVPlayer1.log";
    fs::create_directory(folder);
    if (entry.logText) {
      std::ofstream(log, std::ios::binary) << entry.logText;
      chmod(log.c_str(), 0444);
    }
    chmod(folder.c_str(), entry.folderMode);
    PlayIn(folder, media + "/colours.ogv");
    chmod(folder.c_str(), 0755);

    if (entry.logText) {
      EXPECT_EQ(ReadFile(log), entry.logText);
    } else if (entry.folderMode == 0555) {
      EXPECT_TRUE(fs::is_empty(folder)) << "nothing is left in a folder that could not take the log";
    } else {
      const std::string written = ReadFile(log);
      EXPECT_NE(written.find("CTivanoCtrl::OnCreate"), std::string::npos) << "logging is on";
      ExpectWholeLines(written);
    }
  }
}

}  // namespace
