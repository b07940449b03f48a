// The jovplayer program itself, started as a child process in the test's sandbox (its own
// registry): exit statuses, self-registration of the control library, a page file, and a clip
// played to the end.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "support/TestSandbox.h"

namespace {

using nlohmann::json;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<json> lines;  // the JSON lines of standard output
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs jovplayer with `args`, `input` on its standard input, and `environment` (NAME=VALUE
// words) added; waits for it.
Result Start(const std::vector<std::string>& args, const std::string& input = "", const std::string& environment = "") {
  const std::string dir = jovtest::SandboxDir();
  std::ofstream(dir + "/in.txt", std::ios::binary) << input;
  std::string command = "cd " + Quoted(dir) + " && " + environment + " " + Quoted(jovtest::ProgramDir() + "/jovplayer");
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " < in.txt > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  Result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(dir + "/out.txt");
  result.err = ReadFile(dir + "/err.txt");
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    json parsed = json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) result.lines.push_back(parsed);
  }
  return result;
}

std::string Request(int id, const json& command) { return json{{"command", command}, {"request_id", id}}.dump() + "\n"; }

const json* ReplyTo(const Result& result, int id) {
  for (const json& line : result.lines)
    if (line.contains("request_id") && line["request_id"] == id) return &line;
  return nullptr;
}

class ProgramTest : public coretest::WatchedTest {};

TEST_F(ProgramTest, ExitStatusesFollowTheCommandLineAndTheEnvironment) {
  const struct {
    std::vector<std::string> args;
    const char* environment;
    int status;
    const char* says;  // in standard output, or in standard error for failures
  } cases[] = {
      {{"--help"}, "", 0, "usage: jovplayer"},
      {{"--version"}, "", 0, "version"},
      {{"--bogus"}, "", 1, "unknown option --bogus"},
      {{"--size", "10"}, "", 1, "--size"},
      {{"a.mp4", "b.mp4"}, "", 1, "only one"},
      {{"--quit-after", "0"}, "JOV_DISPLAY=bogus", 1, "JOV_DISPLAY"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.args.front());
    const Result result = Start(entry.args, "", entry.environment);
    EXPECT_EQ(result.status, entry.status);
    const std::string& text = entry.status == 0 ? result.out : result.err;
    EXPECT_NE(text.find(entry.says), std::string::npos) << text;
  }
}

TEST_F(ProgramTest, AFreshRegistryGetsTheLibraryRegisteredOnceAndSaysSo) {
  const std::string input = Request(1, {"get_property", "ShowControlBar"});
  const Result first = Start({"--ipc", "--headless"}, input);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("is not registered"), std::string::npos) << first.err;
  ASSERT_TRUE(ReplyTo(first, 1));
  EXPECT_EQ(*ReplyTo(first, 1), (json{{"request_id", 1}, {"error", "success"}, {"data", true}}));
  const Result second = Start({"--ipc", "--headless"}, input);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.err.find("is not registered"), std::string::npos) << second.err;
}

TEST_F(ProgramTest, APageGivesTheControlItsSizeAndParameters) {
  const std::string page = jovtest::SandboxDir() + "/page.html";
  std::ofstream(page) << "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\" width=\"300\" height=\"200\">"
                         "<param name=\"CompanyName\" value=\"A &amp; B &lt;C&gt;\">"
                         "<param name=\"Repeat\" value=\"1\"></object>";
  const std::string input = Request(1, {"get_property", "CompanyName"}) + Request(2, {"get_property", "Repeat"}) +
                            Request(3, {"host", "windows"});
  const Result paged = Start({"--ipc", "--headless", page, "--param", "Repeat=0"}, input);
  ASSERT_EQ(paged.status, 0) << paged.err;
  ASSERT_TRUE(ReplyTo(paged, 3)) << paged.out;
  EXPECT_EQ((*ReplyTo(paged, 1))["data"], "A & B <C>");
  EXPECT_EQ((*ReplyTo(paged, 2))["data"], false) << "--param comes after the page's parameters";
  const Result plain = Start({"--ipc", "--headless", "--size", "480x360"}, Request(3, {"host", "windows"}));
  ASSERT_TRUE(ReplyTo(plain, 3)) << plain.out;
  auto width = [](const json& reply) {
    for (const json& window : reply["data"])
      if (window["title"] == "jovplayer") return window["rect"][2].get<int>() - window["rect"][0].get<int>();
    return -1;
  };
  EXPECT_EQ(width(*ReplyTo(plain, 3)) - width(*ReplyTo(paged, 3)), 480 - 300);
}

TEST_F(ProgramTest, AClipPlaysToTheEndWithItsEventsAndASnapshot) {
  const std::filesystem::path tool =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools" / "make-test-media.sh";
  const std::string media = jovtest::SandboxDir() + "/media";
  ASSERT_EQ(std::system((Quoted(tool.string()) + " " + Quoted(media) + " > /dev/null 2>&1").c_str()), 0);
  const Result result = Start({"--headless", "--events", "--exit-on-finished", "--screenshot", "shot.png",
                               "--quit-after", "60", media + "/colours.ogv"},
                              "", "JOV_AUDIO_SINK=fakesink");
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names;
  for (const json& line : result.lines)
    if (line["event"] != "StatusChange") names.push_back(line["event"]);
  const std::vector<std::string> expected = {"Opening", "Open", "Play", "Stop", "Finished"};
  EXPECT_EQ(names, expected) << result.out;
  EXPECT_EQ(ReadFile(jovtest::SandboxDir() + "/shot.png").substr(1, 3), "PNG");
}

}  // namespace
