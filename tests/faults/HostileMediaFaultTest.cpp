// Media whose stream headers claim what no medium has (made by the test media tool) end the
// open with an error that says why, through the command line and through Open alike, and the
// container lives on to play a good clip: the decoders that would bring the process down with
// them never see such a stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/CoreTestSupport.h"
#include "faults/FaultJail.h"
#include "host/ContainerChild.h"
#include "media/TestMedia.h"

namespace {

using nlohmann::json;

bool IsEvent(const json& line, const char* name) { return line.contains("event") && line["event"] == name; }

const struct HostileFile {
  const char* name;
  const char* reason;  // what the error's details say of the stream
} kHostileFiles[] = {
    {"channels255.ogg", "audio/x-vorbis with 255 channels"},
    {"maxrate.ogg", "audio/x-vorbis with a sample rate of -1 Hz"},
    {"toofast.ogg", "audio/x-vorbis with a sample rate of 1000000 Hz"},
    {"huge.ogv", "video/x-theora with a picture of 20480x20480"},
    {"fastframes.ogv", "video/x-theora with a frame rate of -1/1"},
};

class HostileMediaFaultTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    setenv("JOV_AUDIO_SINK", "fakesink", 1);
    ASSERT_FALSE(mediatest::TestMediaDir().empty());
    ASSERT_TRUE(faulttest::RegisterControl());
  }

  // The next Errors event names the file's stream as unsupported; a container that died on the
  // way ends its output first.
  static void ExpectRefused(jovtest::ContainerChild& child, const HostileFile& file) {
    const json error = child.WaitFor([](const json& line) { return IsEvent(line, "Errors"); });
    ASSERT_TRUE(error.is_object()) << "the container ended without an error";
    EXPECT_EQ(error["args"][0], -2147220891) << error.dump();
    EXPECT_THAT(error["args"][2].get<std::string>(),
                ::testing::StartsWith(std::string("Unsupported format: ") + file.reason));
  }

  // A good clip opens and plays in the same container afterwards.
  static void ExpectPlays(jovtest::ContainerChild& child, int id) {
    child.Send(id, {"Open", mediatest::TestMediaDir() + "/colours.ogv"});
    EXPECT_TRUE(child.WaitFor([](const json& line) { return IsEvent(line, "Play"); }).is_object());
  }

  static std::string PathOf(const HostileFile& file) { return mediatest::TestMediaDir() + "/hostile/" + file.name; }
};

const std::vector<std::string> kContainerOptions = {"--ipc", "--headless", "--events", "--param", "ShowErrorPopup=0"};

TEST_F(HostileMediaFaultTest, AFileNamedOnTheCommandLineIsRefusedAndTheContainerLives) {
  for (const HostileFile& file : kHostileFiles) {
    SCOPED_TRACE(file.name);
    std::vector<std::string> args = kContainerOptions;
    args.push_back(PathOf(file));
    jovtest::ContainerChild child(args);
    ExpectRefused(child, file);
    ExpectPlays(child, 1);
    EXPECT_EQ(child.Finish(), 0);
  }
}

TEST_F(HostileMediaFaultTest, EachFileOpenedInTurnIsRefusedAndTheNextOpenPlays) {
  jovtest::ContainerChild child(kContainerOptions);
  int id = 0;
  for (const HostileFile& file : kHostileFiles) {
    SCOPED_TRACE(file.name);
    child.Send(++id, {"Open", PathOf(file)});
    ExpectRefused(child, file);
  }
  ExpectPlays(child, ++id);
  EXPECT_EQ(child.Finish(), 0);
}

}  // namespace
