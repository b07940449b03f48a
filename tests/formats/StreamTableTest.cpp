// Streams of the kinds people open, served from loopback and played through the real container:
// a plain file over HTTP, a seek by byte ranges while it plays, a redirect, a live Ogg stream
// without length, HLS, an internet radio station's MP3 with in-band titles, and a file through
// tinyproxy. Each row checks what the format table checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/CoreTestSupport.h"
#include "formats/FormatClips.h"
#include "formats/FormatPlayback.h"
#include "formats/StreamServer.h"
#include "formats/Tinyproxy.h"

namespace {

using formatstest::End;
using formatstest::Expected;

enum class Through { Direct, Proxy };

struct StreamRow {
  const char* name;
  const char* clip;   // the clip's row in make-format-clip.sh
  const char* file;   // its name in the served folder
  const char* request;  // what is asked of the server
  Expected expected;
  std::optional<double> seekTo = std::nullopt;
  Through through = Through::Direct;
};

constexpr double kWide = 4.0 / 3.0;

const StreamRow kStreams[] = {
    {"http", "mp4-h264-aac", "clip.mp4", "/file/clip.mp4", {kWide, 2.0}},
    // Half a second in, to 3.5 s, of a large file that arrives no faster than it plays, so the
    // seek must ask for a byte range; the last half second remains.
    {"range_seek", "mp4-large", "clip.mp4", "/file/clip.mp4?seconds=4", {kWide, 4.0, 0.5}, 3.5},
    {"redirect", "mp4-h264-aac", "clip.mp4", "/redirect/clip.mp4", {kWide, 2.0}},
    {"live_ogg", "ogg-vorbis", "clip.ogg", "/live/clip.ogg", {0, std::nullopt, 2.0, false, End::LiveCutOff}},
    {"hls", "hls", "playlist.m3u8", "/file/playlist.m3u8", {kWide, 1.9, 1.9}},
    {"icy_mp3", "mp3-cbr", "clip.mp3", "/icy/clip.mp3", {0, std::nullopt, 2.0, false, End::LiveCutOff}},
    {"tinyproxy", "mp4-h264-aac", "clip.mp4", "/file/clip.mp4", {kWide, 2.0}, std::nullopt, Through::Proxy},
};

// Rows are named by their stream in failure messages, not dumped as bytes.
void PrintTo(const StreamRow& row, std::ostream* out) { *out << row.name; }

class StreamTableTest : public coretest::WatchedTest, public ::testing::WithParamInterface<StreamRow> {};

TEST_P(StreamTableTest, PlaysRightThroughTheContainer) {
  const StreamRow& row = GetParam();
  if (row.through == Through::Proxy && !formatstest::Tinyproxy::Installed())
    GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
  // A clocked sink: an unclocked one ends a sound file as fast as it decodes.
  setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
  const std::string clip = formatstest::MakeClip(row.clip, row.file);
  ASSERT_FALSE(clip.empty());
  formatstest::StreamServer server(std::filesystem::path(clip).parent_path().string());
  ASSERT_TRUE(server.Running());
  std::optional<formatstest::Tinyproxy> proxy;
  if (row.through == Through::Proxy) {
    proxy.emplace();
    // The container inherits it, as it would from a user's shell; loopback is not exempt.
    setenv("http_proxy", proxy->Url().c_str(), 1);
    unsetenv("no_proxy");
  }
  const std::string url = server.Url(row.request);
  const formatstest::Playback seen = formatstest::Play({url, 0.5, row.seekTo});
  unsetenv("http_proxy");
  formatstest::ExpectPlayedRight(seen, row.expected);
  if (row.seekTo) {
    ASSERT_TRUE(seen.positionAfterSeek) << "no answer to GetPos";
    EXPECT_NEAR(*seen.positionAfterSeek, *row.seekTo, 0.3) << "the seek did not land";
    EXPECT_GT(server.RangedRequests(), 0) << "the seek asked the server for no byte range";
  }
  if (proxy) {
    EXPECT_NE(proxy->Log().find(row.request), std::string::npos)
        << "the request did not pass through the proxy:\n" << proxy->Log();
  }
}

std::string RowName(const ::testing::TestParamInfo<StreamRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Streams, StreamTableTest, ::testing::ValuesIn(kStreams), RowName);

}  // namespace
