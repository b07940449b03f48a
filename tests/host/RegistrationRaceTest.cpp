// Containers started at the same moment on a fresh settings store: each finds the control
// unregistered and registers it, and every one of them must still create it. Afterwards the
// store's file alone, copied away, holds the registration.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CoreTestSupport.h"
#include "host/ProgramRun.h"
#include "host/jovplayer/ControlActivation.h"
#include "support/TestSandbox.h"

namespace {

using hosttest::Quoted;
using hosttest::ReadFile;
using hosttest::Result;

class RegistrationRaceTest : public coretest::WatchedTest {};

constexpr int kContainers = 8;
// One round lost the race about one time in five per container before registration was one
// transaction; three rounds make a miss of the fault unlikely.
constexpr int kRounds = 3;

TEST_F(RegistrationRaceTest, ContainersRegisteringAtOnceAllCreateTheControl) {
  const std::string jovplayer = jovtest::ProgramDir() + "/jovplayer";
  const std::string jovreg = jovtest::ProgramDir() + "/jovreg";
  const std::string request = R"({"command": ["get_property", "ShowControlBar"], "request_id": 1})";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string dir = jovtest::SandboxDir() + "/race" + std::to_string(round);
    std::filesystem::create_directories(dir);
    const std::string store = dir + "/registry.db";
    std::string script = "cd " + Quoted(dir) + " && echo " + Quoted(request) + " > in.txt && for i in";
    for (int i = 0; i < kContainers; ++i) script += " " + std::to_string(i);
    script += "; do (JOV_REGISTRY=" + Quoted(store) + " JOV_AUDIO_SINK=fakesink " + Quoted(jovplayer) +
              " --ipc --headless < in.txt > out$i.txt 2> err$i.txt; echo $? > status$i.txt) & done; wait";
    ASSERT_EQ(hosttest::Run("/bin/sh", {"-c", script}).status, 0);
    for (int i = 0; i < kContainers; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(ReadFile(dir + "/status" + n + ".txt"), "0\n") << ReadFile(dir + "/err" + n + ".txt");
      EXPECT_NE(ReadFile(dir + "/out" + n + ".txt").find("\"success\""), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(store + "-wal")) << "the last container folded the log in";
    std::filesystem::copy_file(store, dir + "/copy.db");
    const Result found = hosttest::Run(jovreg, {"get", "HKCR\\" + jovplayer::PlayerClass().progId + "\\CLSID", ""}, "",
                                       "JOV_REGISTRY=" + Quoted(dir + "/copy.db"));
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, jovplayer::PlayerClass().clsid + "\n");
  }
}

}  // namespace
