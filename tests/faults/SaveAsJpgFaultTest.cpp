// SaveAsJpg where the new picture cannot be written: into a read-only folder and onto a full
// file system it answers false, and the file of that name is still the old one, with no part
// file beside it. Into a writable folder the same call replaces the file, so the faults, not the
// call, make the difference.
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
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;
using faulttest::ReadWholeFile;
using nlohmann::json;

enum class Fault { None, ReadOnlyFolder, FullFileSystem };

struct Saved {
  int status = -1;   // the container's exit status
  json result;       // SaveAsJpg's answer
};

// Plays the clip in a container under the jail and saves the current frame to target.
Saved SaveFrameUnder(const faulttest::JailOptions& jail, const std::string& clip, const std::string& target) {
  jovtest::ContainerChild child({"--ipc", "--headless", "--events", "--param", "ShowErrorPopup=0"},
                                faulttest::JailLauncher(jail));
  child.Send(1, {"Open", clip});
  child.WaitFor([](const json& line) { return line.contains("event") && line["event"] == "Play"; });
  child.Send(2, {"SaveAsJpg", -1, 16, 12, target});
  Saved saved;
  const json reply = child.Reply(2);
  if (reply.contains("data")) saved.result = reply["data"];
  saved.status = child.Finish();
  return saved;
}

class SaveAsJpgFaultTest : public coretest::WatchedTest {};

TEST_F(SaveAsJpgFaultTest, AFailedSaveKeepsTheOldFileAndLeavesNoPartFile) {
  const std::string& media = mediatest::TestMediaDir();
  ASSERT_FALSE(media.empty());
  setenv("JOV_AUDIO_SINK", "fakesink", 1);
  ASSERT_TRUE(faulttest::RegisterControl());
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
  // The containers run side by side, each saving into a folder of its own.
  std::vector<std::future<Saved>> saves;
  for (const auto& entry : cases) {
    const std::string folder = jovtest::SandboxDir() + "/save-" + entry.name;
    fs::create_directory(folder);
    std::ofstream(folder + "/frame.jpg", std::ios::binary) << oldPicture;
    faulttest::JailOptions jail;
    if (entry.fault == Fault::FullFileSystem) jail.fullDir = folder;
    if (entry.fault == Fault::ReadOnlyFolder) chmod(folder.c_str(), 0555);
    saves.push_back(std::async(std::launch::async, [jail, clip = media + "/colours.ogv", target = folder + "/frame.jpg"] {
      return SaveFrameUnder(jail, clip, target);
    }));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& entry = cases[i];
    SCOPED_TRACE(entry.name);
    const std::string folder = jovtest::SandboxDir() + "/save-" + entry.name;
    const std::string target = folder + "/frame.jpg";
    const Saved saved = saves[i].get();
    chmod(folder.c_str(), 0755);
    if (saved.status == faulttest::kNoPrivateMounts)
      GTEST_SKIP() << "no private mount namespace here for a full file system";
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.result, entry.saves);

    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"frame.jpg"}) << "no part file beside the target";
    const std::string now = ReadWholeFile(target);
    if (entry.saves) {
      EXPECT_EQ(now.substr(0, 2), "\xFF\xD8") << "the new picture is a JPEG";
    } else {
      EXPECT_EQ(now, oldPicture);
    }
  }
}

}  // namespace
