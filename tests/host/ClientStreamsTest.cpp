// The container's streams against careless and hostile peers, run as the real program: request
// lines far over the bound or not JSON at all (with and without a newline at the end of the
// input) are answered with a short error and the next request is still served, and a standard
// output whose reader has gone ends the run in order instead of killing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "host/ContainerChild.h"
#include "host/ProgramRun.h"
#include "host/jovplayer/Excerpt.h"
#include "host/jovplayer/LineAssembler.h"
#include "support/TestSandbox.h"

namespace {

using nlohmann::json;

class ClientStreamsTest : public coretest::WatchedTest {};

// Longer than an error reply may quote, shorter than the line bound.
const size_t kLong = 200000;
// An error reply that names the client's text says a little of it and its length, no more.
const size_t kLongestError = 160;

const std::string kVolume = jovtest::Request(1, {"get_property", "Volume"});
const json kVolumeReply = {{"request_id", 1}, {"error", "success"}, {"data", 50}};

std::string OverLong() { return std::string(jovplayer::kMaxRequestLine + 1, 'x'); }
std::string NotJson() { return "{" + std::string(kLong - 1, 'y'); }

// What a reply line must be: the volume's reply, or an error without an id holding `says`.
struct Expected {
  bool volume;
  std::string says;
};

TEST_F(ClientStreamsTest, LongAndBadLinesOnStandardInputAreAnsweredShortly) {
  const Expected refused{false, "a request line has more than 1048576 bytes; it was skipped"};
  const Expected notJson{false, "not a JSON object: {yyy"};
  const Expected volume{true, ""};
  const struct {
    const char* name;
    std::string input;
    std::vector<Expected> replies;
  } cases[] = {
      {"lines over the bound, not JSON, or naming a long command, each followed by a request",
       OverLong() + "\n" + kVolume + NotJson() + "\n" + jovtest::Request(2, {std::string(kLong, 'z')}) + kVolume,
       {refused, volume, notJson, {false, "unknown command zzz"}, volume}},
      {"a last line over the bound without its newline", kVolume + OverLong(), {volume, refused}},
      {"a last line that is not JSON, without its newline", kVolume + NotJson(), {volume, notJson}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const hosttest::Result result = hosttest::Start({"--headless", "--ipc"}, entry.input);
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(result.lines.size(), entry.replies.size()) << result.out.substr(0, 2000);
    for (size_t i = 0; i < entry.replies.size(); ++i) {
      const json& line = result.lines[i];
      SCOPED_TRACE(line.dump().substr(0, 300));
      if (entry.replies[i].volume) {
        EXPECT_EQ(line, kVolumeReply);
        continue;
      }
      ASSERT_TRUE(line["error"].is_string());
      const std::string error = line["error"];
      EXPECT_EQ(error.find(entry.replies[i].says), 0u);
      EXPECT_LE(error.size(), kLongestError);
      if (entry.replies[i].says != refused.says) {
        EXPECT_NE(error.find("... (" + std::to_string(kLong) + " bytes)"), std::string::npos);
      }
    }
  }
}

TEST_F(ClientStreamsTest, AnExcerptKeepsTheStartOfTheTextWithoutSplittingACharacter) {
  const std::string bound(jovplayer::kExcerptBytes, 'a');
  // "é" is two bytes; placed so that the bound falls between them.
  const std::string straddling = std::string(jovplayer::kExcerptBytes - 1, 'a') + "\xC3\xA9" + "tail";
  const struct {
    const char* name;
    std::string text;
    std::string excerpt;
  } cases[] = {
      {"a short text whole", "Rewind", "Rewind"},
      {"a text at the bound whole", bound, bound},
      {"one byte over", bound + "b", bound + "... (65 bytes)"},
      {"a character across the bound", straddling,
       std::string(jovplayer::kExcerptBytes - 1, 'a') + "... (" + std::to_string(straddling.size()) + " bytes)"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(jovplayer::Excerpt(entry.text), entry.excerpt);
  }
}

TEST_F(ClientStreamsTest, AReaderOfTheOutputThatGoesAwayEndsTheRunInOrder) {
  const std::string shot = jovtest::SandboxDir() + "/gone-reader.png";
  std::filesystem::remove(shot);
  jovtest::ContainerChild child({"--headless", "--ipc", "--screenshot", shot});
  child.Send(1, {"get_property", "Volume"});
  EXPECT_EQ(child.Reply(1), kVolumeReply);
  // The reader goes, as `head -1` does after its line; the next reply finds nobody.
  child.CloseOutput();
  child.Send(2, {"get_property", "Volume"});
  EXPECT_EQ(child.Finish(), 5) << "not killed by SIGPIPE (-1), and not a plain end (0)";
  EXPECT_TRUE(std::filesystem::exists(shot)) << "the run ended in order: the screenshot was written";
}

}  // namespace
