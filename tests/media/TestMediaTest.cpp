// The test media tool: the colour video shows its colour for each whole second, the tone file
// is audio that decodes, the undecodable file is refused by every decoder, and the MP3 files are
// of the kinds they are named for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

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

// The bit rates (kbit/s) of the frames of an MPEG-1 Layer III file at 44.1 kHz, walked from
// the first frame; a Xing header counts as a frame.
std::multiset<int> Mp3FrameRates(const std::vector<unsigned char>& bytes) {
  static const int kRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  std::multiset<int> rates;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    // Sync, MPEG-1, Layer III; a byte off the frame grid ends the walk.
    if (bytes[at] != 0xFF || (bytes[at + 1] & 0xFE) != 0xFA) break;
    const int rate = kRates[bytes[at + 2] >> 4];
    if (rate == 0) break;
    rates.insert(rate);
    at += static_cast<size_t>(144000 * rate / 44100 + ((bytes[at + 2] >> 1) & 1));
  }
  return rates;
}

TEST(TestMediaTest, TheMp3FilesAreOfTheirKinds) {
  const std::string& dir = TestMediaDir();
  ASSERT_FALSE(dir.empty());
  auto hasXing = [](const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end()).find("Xing") != std::string::npos;
  };
  const auto cbr = mediatest::ReadFileBytes(dir + "/cbr.mp3");
  const auto vbr = mediatest::ReadFileBytes(dir + "/vbr.mp3");
  const std::multiset<int> cbrRates = Mp3FrameRates(cbr);
  const std::multiset<int> vbrRates = Mp3FrameRates(vbr);
  // 5 s and 6 s are about 190 and 230 frames of 1152 samples.
  EXPECT_GT(cbrRates.size(), 180u);
  EXPECT_EQ(cbrRates.count(128), cbrRates.size());
  EXPECT_GT(vbrRates.size(), 220u);
  // The noise takes at least twice the bits of the tone.
  ASSERT_FALSE(vbrRates.empty());
  EXPECT_GE(*vbrRates.rbegin(), 2 * *vbrRates.begin());
  EXPECT_FALSE(hasXing(cbr));
  EXPECT_FALSE(hasXing(vbr));
  EXPECT_TRUE(hasXing(mediatest::ReadFileBytes(dir + "/vbr-xing.mp3")));
}

}  // namespace
