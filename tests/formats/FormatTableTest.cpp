// Files of the formats people have, each made at test time with the installed encoders and played
// to its end through the real container: it opens, its picture has the shape it is shown in, its
// duration is right and Finished comes on time. One test per row, so rows run side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/CoreTestSupport.h"
#include "formats/FormatClips.h"
#include "formats/FormatPlayback.h"

namespace {

using formatstest::Expected;

struct FileRow {
  const char* row;   // the clip's name in make-format-clip.sh
  const char* file;  // the name it is played under, with the extension users see
  Expected expected;
};

constexpr double kWide = 4.0 / 3.0;

const FileRow kFiles[] = {
    {"mp4-h264-aac", "clip.mp4", {kWide, 2.0}},
    {"mkv-h265", "clip.mkv", {kWide, 2.0}},
    {"webm-vp9-opus", "clip.webm", {kWide, 2.0}},
    {"webm-av1-opus", "clip.webm", {kWide, 2.0}},
    {"ts-mpeg2-anamorphic", "clip.ts", {16.0 / 9.0, 2.0}},
    {"ts-h264-aac", "clip.ts", {kWide, 2.0}},
    {"avi-mjpeg", "clip.avi", {kWide, 2.0}},
    {"asf-wmv2-wma2", "clip.wmv", {kWide, 2.0}},
    {"ogg-theora-vorbis", "clip.ogv", {kWide, 2.0}},
    {"mp3-cbr", "clip.mp3", {0, 2.0}},
    {"mp3-vbr", "clip.mp3", {0, 2.0}},
    {"wav", "clip.wav", {0, 2.0}},
    {"flac", "clip.flac", {0, 2.0}},
    {"m4a-aac", "clip.m4a", {0, 2.0}},
    {"mkv-srt", "clip.mkv", {kWide, 2.0, 2.0, true}},
    {"mp4-rotate90", "clip.mp4", {3.0 / 4.0, 2.0}},
    {"mp4-portrait", "clip.mp4", {3.0 / 4.0, 2.0}},
    {"m4a-aac-5.1", "clip.m4a", {0, 2.0}},
    {"mkv-ac3-5.1", "clip.mka", {0, 2.0}},
    {"mkv-vfr", "clip.mkv", {kWide, 2.0}},
};

// Rows are named by their clip in failure messages, not dumped as bytes.
void PrintTo(const FileRow& row, std::ostream* out) { *out << row.row; }

class FormatTableTest : public coretest::WatchedTest, public ::testing::WithParamInterface<FileRow> {};

TEST_P(FormatTableTest, PlaysRightThroughTheContainer) {
  const FileRow& row = GetParam();
  // A clocked sink: an unclocked one ends a sound file as fast as it decodes.
  setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
  const std::string clip = formatstest::MakeClip(row.row, row.file);
  ASSERT_FALSE(clip.empty());
  formatstest::ExpectPlayedRight(formatstest::Play({clip}), row.expected);
}

std::string RowName(const ::testing::TestParamInfo<FileRow>& info) {
  std::string name;
  for (const char* c = info.param.row; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, FormatTableTest, ::testing::ValuesIn(kFiles), RowName);

}  // namespace
