// Real windows asked for (JOV_DISPLAY=sdl) where no display opens: with no display named, and
// with one named that is not there. The container says so and exits with status 1, or plays
// headless when told to (--headless) or when nothing was asked; a program that hosts the library
// itself goes on headless with a notice.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "host/ProgramRun.h"
#include "media/TestMedia.h"
#include "support/TestSandbox.h"

namespace {

using hosttest::Result;

// Shell words that leave the program without a display that opens, and without the headless
// presenter the sandbox picks: each case names what it asks for after them.
const char* const kNoDisplays[] = {
    "env -u DISPLAY -u WAYLAND_DISPLAY -u JOV_DISPLAY",
    "env -u WAYLAND_DISPLAY -u JOV_DISPLAY DISPLAY=:231",  // a display named that no server serves
};

class NoDisplayTest : public coretest::WatchedTest {};

TEST_F(NoDisplayTest, TheContainerStopsWhenRealWindowsWereAskedForAndGoesHeadlessOtherwise) {
  const struct {
    const char* noDisplay;  // one of kNoDisplays
    const char* display;    // what is asked for after it
    std::vector<std::string> args;
    int status;
    const char* says;  // on standard error
  } cases[] = {
      {kNoDisplays[0], "JOV_DISPLAY=sdl", {"--quit-after", "0"}, 1, "jovplayer: JOV_DISPLAY=sdl, but no display opens"},
      {kNoDisplays[1], "JOV_DISPLAY=sdl", {"--quit-after", "0"}, 1, "jovplayer: JOV_DISPLAY=sdl, but no display opens"},
      {kNoDisplays[0], "JOV_DISPLAY=sdl", {"--quit-after", "0", "--headless"}, 0, ""},
      {kNoDisplays[1], "", {"--quit-after", "0"}, 0, "jovplayer: playing headless, without windows: DISPLAY=:231 does not open"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(entry.noDisplay) + " " + entry.display + " " + entry.args.back());
    const Result result = hosttest::Start(entry.args, "", std::string(entry.noDisplay) + " " + entry.display);
    EXPECT_EQ(result.status, entry.status) << result.err;
    EXPECT_NE(result.err.find(entry.says), std::string::npos) << result.err;
    if (entry.status == 0) {
      EXPECT_EQ(result.err.find("jovplayer: JOV_DISPLAY"), std::string::npos) << result.err;
    }
  }
}

TEST_F(NoDisplayTest, AProgramHostingTheLibraryPlaysHeadlessAndSaysWhy) {
  ASSERT_FALSE(mediatest::TestMediaDir().empty());
  for (const char* noDisplay : kNoDisplays) {
    SCOPED_TRACE(noDisplay);
    const Result result = hosttest::Run(jovtest::HelperPath("library_host"), {mediatest::TestMediaDir() + "/tone.ogg"},
                                        "",
                                        // A clocked sink: an unclocked one ends the clip, and its
                                        // rewind to the start, before a position can be seen.
                                        std::string(noDisplay) + " JOV_DISPLAY=sdl JOV_AUDIO_SINK='fakesink sync=true'");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "presenter headless\nOpen 1\nplays\n");
    EXPECT_NE(result.err.find("JOV_DISPLAY=sdl: the display does not open"), std::string::npos) << result.err;
  }
}

}  // namespace
