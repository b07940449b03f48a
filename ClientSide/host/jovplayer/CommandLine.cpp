/*
 * Turns the argument list into PlayerOptions in one pass from left to right, and holds the usage
 * text. The file-local helpers each check one kind of value and write their result only on
 * success, while the parse loop words the error that quotes the refused text. An argument that is
 * no option is the target, and IsPageFile decides whether it is stored as a page or as a locator.
 */
#include "host/jovplayer/CommandLine.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  // The text must be longer than the suffix, so ".html" alone does not match, while "a.HTML" does.
  return text.size() > tail.size() && plat::EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// "WxH" with both sides 1 to 16384, digits only.
bool ParseSize(const std::string& text, int& width, int& height) {
  // "640x360" splits at index 3 into "640" and "360". A second x stays in the right-hand part, so
  // "1x2x3" fails the digit check below.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  const std::string sides[] = {text.substr(0, x), text.substr(x + 1)};
  long values[2] = {};
  for (int i = 0; i < 2; ++i) {
    // strtol would accept a sign or leading spaces, so the digits are checked first. Five digits
    // are enough for kMaxSide and keep the conversion from overflowing; "000640" is refused for
    // its length.
    if (sides[i].find_first_not_of("0123456789") != std::string::npos || sides[i].size() > 5) return false;
    values[i] = std::strtol(sides[i].c_str(), nullptr, 10);
    if (values[i] < 1 || values[i] > kMaxSide) return false;
  }
  // Written only once both sides have passed, so a refused size leaves the caller's values as they
  // were.
  width = static_cast<int>(values[0]);
  height = static_cast<int>(values[1]);
  return true;
}

// An X window id as programs hand it on: decimal, or hexadecimal after 0x; X ids have 29 bits.
bool ParseWindowId(const std::string& text, unsigned long& id) {
  // A bare "0x" is too short to count as hexadecimal; it is then read as decimal and refused for
  // its x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // Ten digits at most, in either base, always fit an unsigned long long, so strtoull cannot
  // overflow.
  if (digits.empty() || digits.size() > 10 ||
      digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return false;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  // 0x1FFFFFFF is the largest number of 29 bits. Zero is refused because foreignWindow uses 0 for
  // no window.
  if (value == 0 || value > 0x1FFFFFFFull) return false;
  id = static_cast<unsigned long>(value);
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  // On an empty text strtod converts nothing and leaves end at the terminator, which would pass
  // the test below as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be the number, so "5s" fails at the s. The finite test refuses "inf",
  // "nan" and an overflow such as "1e999". Negatives are refused because a negative
  // quitAfterSeconds means never; 0 is accepted.
  if (*end != '\0' || !std::isfinite(value) || value < 0) return false;
  seconds = value;
  return true;
}

}  // namespace

bool IsPageFile(const std::string& path) {
  struct stat info {};
  // The name is tested first, so the file system is asked only about names with a page's ending.
  // stat follows symbolic links: a link to a regular file counts, a directory called "x.html" does
  // not.
  if (!EndsWithIgnoringCase(path, ".html") && !EndsWithIgnoringCase(path, ".htm")) return false;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Stops at the first argument that settles the result, so "--help --bogus" gives Help but "--bogus
// --help" gives Bad. After Bad, options may hold what came before the error. When an option is
// repeated the last value wins, except that --param adds to the list.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args, PlayerOptions& options, std::string& error) {
  options = PlayerOptions{};
  bool haveTarget = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Options that take a value say so when it is missing.
    auto value = [&](std::string& out) {
      // The next argument is taken whatever it looks like, even with a leading dash. Moving i on
      // keeps the loop from reading it again as an option; arg stays bound to the option itself.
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
    if (arg == "--help-params") return CommandLineResult::HelpParams;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--events") {
      options.events = true;
    } else if (arg == "--ipc") {
      options.ipc = true;
    } else if (arg == "--ipc-server") {
      if (!value(options.ipcServer)) return CommandLineResult::Bad;
      // An empty ipcServer stands for no server, so an empty path given by the user has to be
      // refused here instead of being silently ignored.
      if (options.ipcServer.empty()) {
        error = "--ipc-server needs a path";
        return CommandLineResult::Bad;
      }
    } else if (arg == "--exit-on-finished") {
      options.exitOnFinished = true;
    } else if (arg == "--param") {
      if (!value(text)) return CommandLineResult::Bad;
      // Only the first equals sign splits: "A=b=c" gives the name A and the value "b=c". "A="
      // gives an empty value, and "=x" is refused because it has no name.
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
      // As with the server path, an empty string means that none was asked for.
      if (options.screenshot.empty()) {
        error = "--screenshot needs a path";
        return CommandLineResult::Bad;
      }
    } else if (arg == "--wid") {
      if (!value(text)) return CommandLineResult::Bad;
      if (!ParseWindowId(text, options.foreignWindow)) {
        error = "--wid wants an X window id, decimal or 0x hexadecimal, not \"" + text + "\"";
        return CommandLineResult::Bad;
      }
    } else if (arg == "--quit-after") {
      if (!value(text)) return CommandLineResult::Bad;
      if (!ParseSeconds(text, options.quitAfterSeconds)) {
        error = "--quit-after wants a number of seconds, not \"" + text + "\"";
        return CommandLineResult::Bad;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not come here, since the test wants more than one character; it is taken
      // as the target.
      error = "unknown option " + arg;
      return CommandLineResult::Bad;
    } else {
      // A flag is kept because the strings cannot tell: an empty argument also counts as the
      // target and leaves both of them empty.
      if (haveTarget) {
        error = "only one LOCATOR or PAGE.html may be given";
        return CommandLineResult::Bad;
      }
      haveTarget = true;
      // The file must exist to be a page, so a missing "show.html" becomes a locator, as does a
      // web address ending in .html that names no local file.
      if (IsPageFile(arg))
        options.pagePath = arg;
      else
        options.locator = arg;
    }
  }
  // Each option has been checked by itself; combinations such as --wid with --headless are not
  // judged here.
  return CommandLineResult::Run;
}

// One string literal joined from adjacent pieces, so the pointer stays valid for the whole run and
// nobody frees it. Its last line ends in a newline, and main prints it without adding one. The
// default size and the exit statuses are written out by hand, so a change to kDefaultWidth,
// kDefaultHeight or a kExit constant must be repeated here.
const char* UsageText() {
  return "usage: jovplayer [OPTIONS] [LOCATOR | PAGE.html]\n"
         "  LOCATOR               becomes the page parameter MediaURL\n"
         "  PAGE.html             a local .html or .htm file: its first <object> naming the control gives\n"
         "                        the control's width, height and page parameters; its scripts run\n"
         "                        once the control is up (docs/page-scripts.md)\n"
         "  --param NAME=VALUE    one more page parameter (repeatable; applied after the page's)\n"
         "  --size WxH            the control's size in pixels (default 480x360; wins over the page)\n"
         "  --headless            the headless presenter (wins over JOV_DISPLAY)\n"
         "  --events              print every event of the control as a JSON line on standard output\n"
         "  --ipc                 JSON-lines requests on standard input; replies and events on standard output\n"
         "  --ipc-server PATH     the same protocol on a Unix socket at PATH (owner only; removed at exit) for\n"
         "                        any number of clients, each with its own replies, all with the events\n"
         "  --screenshot PATH     write a PNG of the container's window when it quits\n"
         "  --quit-after SECONDS  quit after that many seconds\n"
         "  --wid ID              show the control inside another program's X11 window (decimal or 0x hex id,\n"
         "                        as GTK sockets, Qt, Tk or xterm -into hand it on), as large as that window\n"
         "                        and following its size; the run ends when that window goes. Not headless\n"
         "  --exit-on-finished    quit when the control fires Finished, or Errors (the medium failed);\n"
         "                        a page with a Finished handler decides itself when to close\n"
         "  --help-params         list the control's page parameters with their types and defaults\n"
         "  --version             the version and path of the control library in use\n"
         "  --help                this text\n"
         "A headless run without --ipc shows no error dialog unless a page parameter ShowErrorPopup asks\n"
         "for it; without --ipc the control's errors are also said on standard error.\n"
         "SIGINT, SIGTERM and SIGHUP quit as the quit request does (the screenshot is written), and so\n"
         "does a standard output whose reader has gone (| head -1), at the first write that finds it gone.\n"
         "environment:\n"
         "  JOV_DISPLAY=sdl       real windows; with no display that opens, exit with status 1\n"
         "  JOV_DISPLAY=headless  an in-memory screen; unset: real windows where a display opens, else headless\n"
         "  DISPLAY, WAYLAND_DISPLAY  the display SDL opens\n"
         "  JOV_SCREEN_SIZE=WxH   the headless screen's size (default 1024x768)\n"
         "  JOV_AUDIO_SINK=BIN    a GStreamer bin description for the audio output (default autoaudiosink)\n"
         "  JOV_REGISTRY=FILE     the settings file (default $XDG_CONFIG_HOME/jov/registry.db)\n"
         "  JOV_CA_FILE=FILE      more certificate authorities for https (PEM), for tests\n"
         "  http_proxy, https_proxy, all_proxy, no_proxy  the proxy for logos and station files when the\n"
         "                        browser names none, read as curl reads them\n"
         "exit status:\n"
         "  0  the run ended: quit, end of input, --quit-after, --exit-on-finished, a closed window, a signal\n"
         "  1  a bad command line or environment value, JOV_DISPLAY=sdl where no display opens, or unreadable\n"
         "     input\n"
         "  2  the control cannot be created, loaded or placed\n"
         "  3  without --ipc: the control reported an error of the medium (a failed open or play)\n"
         "  4  the --screenshot file cannot be written (wins over 3 and 5)\n"
         "  5  standard output could not be written (its reader went away, as in | head -1): the run\n"
         "     ended there as at the end of input (wins over 3)\n";
}

}  // namespace jovplayer
