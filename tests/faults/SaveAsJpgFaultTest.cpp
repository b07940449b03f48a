// SaveAsJpg where the new picture cannot be written: into a read-only folder and onto a full
// file system it answers false, and the file of that name is still the old one, with no part
// file beside it. Into a writable folder the same call replaces the file, so the faults, not the
// call, make the difference.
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

enum class Fault { None, ReadOnlyFolder, FullFileSystem };

struct Saved {
  int status = -1;   // the container's exit status
  json result;       // SaveAsJpg's answer
};

// Plays the clip in a container under the fault and saves the current frame to target.
Saved SaveFrameUnder(Fault fault, const std::string& clip, const std::string& target) {
  const std::string folder = fs::path(target).parent_path().string();
  faulttest::JailOptions jail;
  if (fault == Fault::FullFileSystem) jail.fullDir = folder;
  if (fault == Fault::ReadOnlyFolder) chmod(folder.c_str(), 0555);
  jovtest::ContainerChild child({"--ipc", "--headless", "--events", "--param", "ShowErrorPopup=0"},
                                faulttest::JailLauncher(jail));
  child.Send(1, {"Open", clip});
  child.WaitFor([](const json& line) { return line.contains("event") && line["event"] == "Play"; });
  child.Send(2, {"SaveAsJpg", -1, 16, 12, target});
  Saved saved;
  const json reply = child.Reply(2);
  if (reply.contains("data")) saved.result = reply["data"];
  saved.status = child.Finish();
  chmod(folder.c_str(), 0755);
  return saved;
}

class SaveAsJpgFaultTest : public coretest::WatchedTest {};

TEST_F(SaveAsJpgFaultTest, AFailedSaveKeepsTheOldFileAndLeavesNoPartFile) {
  const std::string& media = mediatest::TestMediaDir();
  ASSERT_FALSE(media.empty());
  setenv("JOV_AUDIO_SINK", "fakesink", 1);
  const std::string oldPicture = "the old picture";
  const struct {
    const char* name;
    Fault fault;
    bool saves;
  } cases[] = {
      {"writable", Fault::None, true},
      {"read-only-folder", Fault::ReadOnlyFolder, false},
      {"full-file-system", Fault::FullFileSystem, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::string folder = jovtest::SandboxDir() + "/save-" + entry.name;
    const std::string target = folder + "/frame.jpg";
    fs::create_directory(folder);
    std::ofstream(target, std::ios::binary) << oldPicture;
    const Saved saved = SaveFrameUnder(entry.fault, media + "/colours.ogv", target);
    if (saved.status == faulttest::kNoPrivateMounts)
      GTEST_SKIP() << "no private mount namespace here for a full file system";
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.result, entry.saves);

    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"frame.jpg"}) << "no part file beside the target";
    const std::string now = ReadFile(target);
    if (entry.saves) {
      EXPECT_EQ(now.substr(0, 2), "\xFF\xD8") << "the new picture is a JPEG";
    } else {
      EXPECT_EQ(now, oldPicture);
    }
  }
}

}  // namespace
