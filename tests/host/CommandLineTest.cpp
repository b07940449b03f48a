// The container's command line: options, their values, the one target and what makes a line bad.
#include <gtest/gtest.h>

#include <fstream>

#include "host/jovplayer/CommandLine.h"
#include "support/TestSandbox.h"

namespace {

using jovplayer::CommandLineResult;
using jovplayer::ParseCommandLine;
using jovplayer::PlayerOptions;

// All three parses below fill the same options object, so the later checks also show that a new
// parse clears what an earlier line set.
TEST(CommandLineTest, OptionsAndTheTargetFillTheOptions) {
  // The page has to exist on disk: the same kind of name without a file ends up in locator, as
  // missing.html does at the end.
  const std::string page = jovtest::SandboxDir() + "/Page.HTM";
  std::ofstream(page) << "<html></html>";
  PlayerOptions options;
  std::string error;
  ASSERT_EQ(ParseCommandLine({"--headless", "--events", "--ipc", "--exit-on-finished", "--param", "Repeat=1",
                              "--param", "Logo=a=b.bmp", "--size", "320x240", "--screenshot", "out.png",
                              "--quit-after", "2.5", page},
                             options, error),
            CommandLineResult::Run)
      << error;
  EXPECT_TRUE(options.headless && options.events && options.ipc && options.exitOnFinished);
  ASSERT_EQ(options.params.size(), 2u);
  EXPECT_EQ(options.params[1].first, "Logo");
  EXPECT_EQ(options.params[1].second, "a=b.bmp") << "only the first = splits";
  EXPECT_EQ(options.width, 320);
  EXPECT_EQ(options.height, 240);
  EXPECT_EQ(options.screenshot, "out.png");
  EXPECT_DOUBLE_EQ(options.quitAfterSeconds, 2.5);
  EXPECT_EQ(options.pagePath, page) << "an existing .HTM file is a page, whatever its case";
  EXPECT_TRUE(options.locator.empty());

  // The first line left width at 320 and the quit delay at 2.5; finding 0 and a negative number
  // here proves that neither survived.
  ASSERT_EQ(ParseCommandLine({"http://host/clip.asf"}, options, error), CommandLineResult::Run);
  EXPECT_EQ(options.locator, "http://host/clip.asf");
  EXPECT_EQ(options.width, 0) << "no --size leaves the size to the page or the default";
  // Zero is a valid delay, so a negative number stands for no --quit-after. That is also why -1 is
  // refused as a value.
  EXPECT_LT(options.quitAfterSeconds, 0);
  ASSERT_EQ(ParseCommandLine({"missing.html"}, options, error), CommandLineResult::Run);
  EXPECT_EQ(options.locator, "missing.html") << "a page that does not exist is a locator";
}

// Help is found after a target, and version is found before an option that is refused when it
// stands alone, so neither position nor a bad neighbour hides them.
TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
  PlayerOptions options;
  std::string error;
  EXPECT_EQ(ParseCommandLine({"clip.mp4", "--help"}, options, error), CommandLineResult::Help);
  EXPECT_EQ(ParseCommandLine({"--version", "--bogus"}, options, error), CommandLineResult::Version);
  EXPECT_EQ(ParseCommandLine({}, options, error), CommandLineResult::Run) << "nothing to play is still a run";
}

TEST(CommandLineTest, BadLinesAreRefusedWithAReason) {
  // Rows pair a missing value with an empty or malformed one, since these can fail at different
  // steps. For --size, 320x240px has text after a good size and 99999x10 is well formed but too
  // large.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--param"},
      {"--param", "NoEquals"},
      {"--param", "=value"},
      {"--size", "320"},
      {"--size", "0x240"},
      {"--size", "320x-1"},
      {"--size", "x240"},
      {"--size", "320x240px"},
      {"--size", "99999x10"},
      {"--quit-after", "soon"},
      {"--quit-after", "-1"},
      {"--quit-after"},
      {"--screenshot", ""},
      {"--ipc-server"},
      {"--ipc-server", ""},
      {"a.mp4", "b.mp4"},
  };
  // Options and error are fresh for each row; a reason left by the row before would otherwise
  // satisfy the check that error is not empty.
  for (const auto& args : bad) {
    PlayerOptions options;
    std::string error;
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : std::string()));
    EXPECT_EQ(ParseCommandLine(args, options, error), CommandLineResult::Bad);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
