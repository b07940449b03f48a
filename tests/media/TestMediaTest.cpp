// The test media tool: the colour video shows its colour for each whole second, the tone file
// is audio that decodes, and the undecodable file is refused by every decoder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/TestMedia.h"

namespace {

using mediatest::RunProgram;
using mediatest::TestMediaDir;

TEST(TestMediaTest, TheColourVideoChangesColourOnEveryWholeSecond) {
  const std::string& dir = TestMediaDir();
  ASSERT_FALSE(dir.empty());
  // One 4 x 4 frame a second, at 0, 1, 2 and 3 s: the first frame of each second.
  const std::string frames = dir + "/frames.bgrx";
  // The tone goes to a sink of its own: left unlinked, it can stop the demuxer before the video
  // is linked, depending on which stream comes first.
  ASSERT_EQ(RunProgram({"gst-launch-1.0", "-q", "filesrc", "location=" + dir + "/colours.ogv", "!",
                        "decodebin", "name=d", "d.", "!", "video/x-raw", "!", "videoconvert", "!",
                        "videoscale", "!", "video/x-raw,format=BGRx,width=4,height=4", "!", "videorate",
                        "!", "video/x-raw,framerate=1/1", "!", "filesink", "location=" + frames, "d.",
                        "!", "audio/x-raw", "!", "fakesink"}),
            0);
  const auto bytes = mediatest::ReadFileBytes(frames);
  constexpr size_t kFrame = 4 * 4 * 4;
  ASSERT_EQ(bytes.size(), 4 * kFrame);
  struct Bgr { int b, g, r; };
  const Bgr expected[] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
  for (size_t second = 0; second < 4; ++second) {
    for (size_t pixel = 0; pixel < 16; ++pixel) {
      const unsigned char* p = &bytes[second * kFrame + pixel * 4];
      // The encoder is lossy; a few steps off the pure colour is still that colour.
      EXPECT_LE(std::abs(p[0] - expected[second].b), 12) << "second " << second;
      EXPECT_LE(std::abs(p[1] - expected[second].g), 12) << "second " << second;
      EXPECT_LE(std::abs(p[2] - expected[second].r), 12) << "second " << second;
    }
  }
}

TEST(TestMediaTest, TheVideoCarriesAToneAndTheToneFileIsAudioOnly) {
  const std::string& dir = TestMediaDir();
  ASSERT_FALSE(dir.empty());
  const auto audioOf = [](const std::string& file) {
    return RunProgram({"gst-launch-1.0", "-q", "filesrc", "location=" + file, "!", "decodebin", "!",
                       "audio/x-raw", "!", "fakesink"});
  };
  EXPECT_EQ(audioOf(dir + "/colours.ogv"), 0);
  EXPECT_EQ(audioOf(dir + "/tone.ogg"), 0);
  EXPECT_NE(RunProgram({"gst-launch-1.0", "-q", "filesrc", "location=" + dir + "/tone.ogg", "!",
                        "decodebin", "!", "video/x-raw", "!", "fakesink"}),
            0);
}

TEST(TestMediaTest, TheUndecodableFileIsRefused) {
  const std::string& dir = TestMediaDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(RunProgram({"gst-launch-1.0", "-q", "filesrc", "location=" + dir + "/undecodable.bin",
                        "!", "decodebin", "!", "fakesink"}),
            0);
}

}  // namespace
