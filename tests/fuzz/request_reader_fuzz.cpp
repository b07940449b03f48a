// The container's JSON-lines requests: arbitrary bytes are the container's standard input, read
// by its reader thread and served by its handler, in a whole run of the container (RunPlayer,
// headless) per input. What always holds: the run ends with status 0, every line written is one
// JSON object (an event, or a reply with its id and error), and each request line gets exactly
// one reply unless a quit ends the run before the rest are served.
//
// The control is the container tests' small one, not the player: the player reaches the network
// and the file system from the texts it is given (a station file is fetched from the host a
// locator names, SaveAsJpg writes where it is told, Help starts a browser), which a fuzz loop
// must not do; the test control has every kind of member the handler routes (methods with
// conversions, properties, a modal loop, a context menu). For the same reason a screenshot
// request is steered: its path is replaced by one in the sandbox. A resize within the
// container's bound is its right, but a window near 16384 pixels a side holds gigabytes of
// picture, beyond a fuzz run's memory limit: sides from kSteeredSide to that bound become
// kSteeredSide, and sides outside the bound reach the container as they are.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "host/HostTestControl.h"
#include "host/jovplayer/CommandLine.h"
#include "host/jovplayer/Player.h"

namespace {

using nlohmann::json;

constexpr int kSteeredSide = 2048;

struct Input {
  std::string text;  // the bytes, with screenshot paths steered
  int requests = 0;  // lines the reader hands on: not blank once a CR before the LF is gone
  bool quits = false;
};

// A line that is a request of the given host command, as the handler reads it.
bool IsHostCommand(const json& request, const char* what) {
  if (!request.is_object()) return false;
  const auto command = request.find("command");
  return command != request.end() && command->is_array() && command->size() >= 2 && (*command)[0] == "host" &&
         (*command)[1] == what;
}

Input Steer(std::string_view bytes) {
  Input input;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string line(bytes.substr(0, end));
    const bool ended = end != std::string_view::npos;
    bytes.remove_prefix(ended ? end + 1 : bytes.size());
    std::string_view content = line;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (content.find_first_not_of(" \t") != std::string_view::npos) ++input.requests;
    json request = json::parse(line, nullptr, false);
    if (IsHostCommand(request, "quit")) input.quits = true;
    if (IsHostCommand(request, "screenshot") && request["command"].size() == 3 && request["command"][2].is_string()) {
      request["command"][2] = jovfuzz::SandboxPath("screenshot.png");
      line = request.dump();
    }
    if (IsHostCommand(request, "resize") && request["command"].size() == 4) {
      for (const size_t at : {2, 3}) {
        json& side = request["command"][at];
        if (side.is_number_integer() && side > kSteeredSide && side <= jovplayer::kMaxSide) {
          side = kSteeredSide;
          line = request.dump();
        }
      }
    }
    input.text += line;
    if (ended) input.text += '\n';
  }
  return input;
}

bool IsReply(const json& line) {
  if (!line.contains("request_id") || !line.contains("error") || !line["error"].is_string()) return false;
  return line["error"] != "success" || line.contains("data");
}

bool IsEvent(const json& line) {
  return line.contains("event") && line["event"].is_string() && line.contains("args") && line["args"].is_array();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    hosttest::RegisterTestControl();
    return true;
  }();
  (void)registered;

  const Input input = Steer(std::string_view(reinterpret_cast<const char*>(data), size));
  // A file rather than a pipe: the reader polls and reads it the same way, and a long input
  // needs no second thread to feed it.
  const std::string path =
      jovfuzz::WriteInputFile("requests.jsonl", reinterpret_cast<const uint8_t*>(input.text.data()), input.text.size());
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  jovfuzz::Require(fd >= 0, "cannot open the requests");
  char* written = nullptr;
  size_t writtenSize = 0;
  std::FILE* output = open_memstream(&written, &writtenSize);
  jovfuzz::Require(output != nullptr, "cannot make the output stream");

  jovplayer::PlayerOptions options;
  options.headless = true;
  options.ipc = true;
  const int status = jovplayer::RunPlayer(options, hosttest::TestClass(), fd, output);
  close(fd);
  std::fclose(output);
  const std::string lines(written, writtenSize);
  std::free(written);
  jovfuzz::Require(status == jovplayer::kExitOk, "the container's run failed");

  int replies = 0;
  for (size_t start = 0; start < lines.size();) {
    const size_t end = lines.find('\n', start);
    jovfuzz::Require(end != std::string::npos, "the last line written has no newline");
    const json line = json::parse(lines.substr(start, end - start), nullptr, false);
    jovfuzz::Require(!line.is_discarded() && line.is_object(), "a line written is not a JSON object");
    const bool reply = IsReply(line);
    jovfuzz::Require(reply || IsEvent(line), "a line written is neither a reply nor an event");
    replies += reply;
    start = end + 1;
  }
  jovfuzz::Require(replies <= input.requests, "more replies than requests");
  jovfuzz::Require(input.quits || replies == input.requests, "a request got no reply");
  return 0;
}
