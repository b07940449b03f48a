// The caps check that keeps crafted stream headers from the decoders: what real media carry
// passes, every field beyond what media have is refused with its reason.
#include <gmock/gmock.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include "platform/media/GstCapsGuard.h"

namespace {

// Runs a table of caps strings through plat::RefusedCapsReason and compares each answer with the
// row's expected outcome. Rows sit on both sides of each limit: 64 channels pass and 65 are
// refused, 768000 Hz passes and 768001 is refused, 100000/1 frames pass and 100001/1 are refused.
// A frame rate of 0/1 passes while -1/1 does not, and a field the caps leave out is no reason to
// refuse them.
TEST(GstCapsGuardTest, CapsBeyondWhatMediaHaveAreRefusedWithTheirReason) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  const struct Case {
    const char* caps;
    // Only the start of the message after "Unsupported format: ", so a row may stop before the
    // wording of the limit.
    const char* reason;  // nullptr: passes
  } cases[] = {
      {"audio/x-vorbis, rate=(int)44100, channels=(int)2", nullptr},
      {"audio/x-raw, format=F32LE, rate=(int)768000, channels=(int)64", nullptr},
      {"audio/x-raw, rate=(int)1, channels=(int)1", nullptr},
      {"audio/mpeg, mpegversion=(int)1", nullptr},
      {"video/x-theora, width=(int)16384, height=(int)16384, framerate=(fraction)30000/1001", nullptr},
      {"video/x-h264, width=(int)1920, height=(int)1080, framerate=(fraction)0/1", nullptr},
      {"video/x-raw, framerate=(fraction)100000/1", nullptr},
      {"image/jpeg", nullptr},
      {"text/x-raw, format=utf8", nullptr},
      {"audio/x-vorbis, rate=(int)44100, channels=(int)255", "audio/x-vorbis with 255 channels, beyond the 64"},
      {"audio/x-raw, rate=(int)48000, channels=(int)65", "audio/x-raw with 65 channels"},
      {"audio/x-raw, rate=(int)48000, channels=(int)0", "audio/x-raw with 0 channels"},
      {"audio/x-vorbis, rate=(int)-1, channels=(int)2", "audio/x-vorbis with a sample rate of -1 Hz"},
      {"audio/x-opus, rate=(int)0", "audio/x-opus with a sample rate of 0 Hz"},
      {"audio/x-raw, rate=(int)768001", "audio/x-raw with a sample rate of 768001 Hz"},
      {"video/x-theora, width=(int)16385, height=(int)16", "video/x-theora with a picture of 16385x16, beyond 16384"},
      {"video/x-raw, width=(int)16, height=(int)-1", "video/x-raw with a picture of 16x-1"},
      {"image/png, width=(int)20480, height=(int)20480", "image/png with a picture of 20480x20480"},
      {"video/x-theora, framerate=(fraction)-1/1", "video/x-theora with a frame rate of -1/1"},
      {"video/x-vp8, framerate=(fraction)100001/1", "video/x-vp8 with a frame rate of 100001/1"},
      // Only one structure of several need be beyond bounds.
      {"audio/x-raw, channels=(int)2; audio/x-raw, channels=(int)100", "audio/x-raw with 100 channels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caps);
    GstCaps* caps = gst_caps_from_string(c.caps);
    // Null means the row's string did not parse, which is a mistake in the table and not a
    // refusal.
    ASSERT_NE(caps, nullptr);
    const std::optional<std::string> reason = plat::RefusedCapsReason(caps);
    // The reason is a string of its own, so the caps can go before the checks; a failing ASSERT
    // below returns at once and would otherwise leak them.
    gst_caps_unref(caps);
    if (!c.reason) {
      EXPECT_EQ(reason, std::nullopt);
    } else {
      ASSERT_TRUE(reason.has_value());
      EXPECT_THAT(*reason, ::testing::StartsWith(std::string("Unsupported format: ") + c.reason));
    }
  }
  // Null caps give no reason, the same answer as caps that pass.
  EXPECT_EQ(plat::RefusedCapsReason(nullptr), std::nullopt);
}

}  // namespace
