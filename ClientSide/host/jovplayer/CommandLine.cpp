#include "host/jovplayer/CommandLine.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  return text.size() > tail.size() && plat::EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// "WxH" with both sides 1 to 16384, digits only.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  const std::string sides[] = {text.substr(0, x), text.substr(x + 1)};
  long values[2] = {};
  for (int i = 0; i < 2; ++i) {
    if (sides[i].find_first_not_of("0123456789") != std::string::npos || sides[i].size() > 5) return false;
    values[i] = std::strtol(sides[i].c_str(), nullptr, 10);
    if (values[i] < 1 || values[i] > kMaxSide) return false;
  }
  width = static_cast<int>(values[0]);
  height = static_cast<int>(values[1]);
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value) || value < 0) return false;
  seconds = value;
  return true;
}

}  // namespace

bool IsPageFile(const std::string& path) {
  struct stat info {};
  if (!EndsWithIgnoringCase(path, ".html") && !EndsWithIgnoringCase(path, ".htm")) return false;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args, PlayerOptions& options, std::string& error) {
  options = PlayerOptions{};
  bool haveTarget = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Options that take a value say so when it is missing.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") return CommandLineResult::Help;
    if (arg == "--version") return CommandLineResult::Version;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--events") {
      options.events = true;
    } else if (arg == "--ipc") {
      options.ipc = true;
    } else if (arg == "--ipc-server") {
      if (!value(options.ipcServer)) return CommandLineResult::Bad;
      if (options.ipcServer.empty()) {
        error = "--ipc-server needs a path";
        return CommandLineResult::Bad;
      }
    } else if (arg == "--exit-on-finished") {
      options.exitOnFinished = true;
    } else if (arg == "--param") {
      if (!value(text)) return CommandLineResult::Bad;
      const size_t equals = text.find('=');
      if (equals == std::string::npos || equals == 0) {
        error = "--param wants NAME=VALUE, not \"" + text + "\"";
        return CommandLineResult::Bad;
      }
      options.params.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    } else if (arg == "--size") {
      if (!value(text)) return CommandLineResult::Bad;
      if (!ParseSize(text, options.width, options.height)) {
        error = "--size wants WxH in pixels, not \"" + text + "\"";
        return CommandLineResult::Bad;
      }
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return CommandLineResult::Bad;
      if (options.screenshot.empty()) {
        error = "--screenshot needs a path";
        return CommandLineResult::Bad;
      }
    } else if (arg == "--quit-after") {
      if (!value(text)) return CommandLineResult::Bad;
      if (!ParseSeconds(text, options.quitAfterSeconds)) {
        error = "--quit-after wants a number of seconds, not \"" + text + "\"";
        return CommandLineResult::Bad;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return CommandLineResult::Bad;
    } else {
      if (haveTarget) {
        error = "only one LOCATOR or PAGE.html may be given";
        return CommandLineResult::Bad;
      }
      haveTarget = true;
      if (IsPageFile(arg))
        options.pagePath = arg;
      else
        options.locator = arg;
    }
  }
  return CommandLineResult::Run;
}

const char* UsageText() {
  return "usage: jovplayer [OPTIONS] [LOCATOR | PAGE.html]\n"
         "  LOCATOR               becomes the page parameter MediaURL\n"
         "  PAGE.html             a local .html or .htm file: its first <object> naming the control gives\n"
         "                        the control's width, height and page parameters\n"
         "  --param NAME=VALUE    one more page parameter (repeatable; applied after the page's)\n"
         "  --size WxH            the control's size in pixels (default 480x360; wins over the page)\n"
         "  --headless            the headless presenter (wins over JOV_DISPLAY)\n"
         "  --events              print every event of the control as a JSON line on standard output\n"
         "  --ipc                 JSON-lines requests on standard input; replies and events on standard output\n"
         "  --ipc-server PATH     the same protocol on a Unix socket at PATH (owner only; removed at exit) for\n"
         "                        any number of clients, each with its own replies, all with the events\n"
         "  --screenshot PATH     write a PNG of the container's window when it quits\n"
         "  --quit-after SECONDS  quit after that many seconds\n"
         "  --exit-on-finished    quit when the control fires Finished\n"
         "  --version, --help\n"
         "environment: JOV_DISPLAY=sdl shows real windows, JOV_DISPLAY=headless an in-memory screen; unset,\n"
         "  real windows where a display opens, else headless\n"
         "exit status: 0; 1 for a bad command line or environment value, or for JOV_DISPLAY=sdl where no\n"
         "  display opens; 2 when the control cannot be created\n";
}

}  // namespace jovplayer
