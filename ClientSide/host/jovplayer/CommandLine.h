#pragma once
// The container's command line: what it parses into, the usage text and the exit statuses. Pure
// functions of their arguments (the page test asks the file system); any thread.
#include <string>
#include <utility>
#include <vector>

namespace jovplayer {

// The process's exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;          // a bad command line or environment value
constexpr int kExitNoControl = 2;      // the control cannot be created
constexpr int kExitMediumFailed = 3;   // the control reported an error of the medium (without --ipc)
constexpr int kExitNoScreenshot = 4;   // the --screenshot file cannot be written
constexpr int kExitOutputLost = 5;     // standard output could not be written (its reader went away)

constexpr int kDefaultWidth = 480;
constexpr int kDefaultHeight = 360;
// The largest width or height of the container's window in pixels, whoever asks for it (the
// command line, a page, a request): a window's picture is kept whole in memory, and a side of
// 16384 already makes a gigabyte of it.
constexpr int kMaxSide = 16384;

using PageParameter = std::pair<std::string, std::string>;

struct PlayerOptions {
  std::string locator;   // becomes MediaURL; empty when a page or nothing was given
  std::string pagePath;  // a local .html/.htm file
  std::vector<PageParameter> params;  // from --param, in order
  int width = 0;         // from --size; 0 when not given
  int height = 0;
  bool headless = false;
  bool events = false;
  bool ipc = false;
  std::string ipcServer;  // the path of the Unix socket to serve the protocol on; empty: none
  std::string screenshot;
  double quitAfterSeconds = -1;  // negative: never
  bool exitOnFinished = false;
  unsigned long foreignWindow = 0;  // from --wid: the X window to show the control in; 0: none
};

enum class CommandLineResult { Run, Help, HelpParams, Version, Bad };

// Fills `options`; for Bad, `error` says what was wrong.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args, PlayerOptions& options, std::string& error);

// An existing regular file whose name ends in .html or .htm, in any case.
bool IsPageFile(const std::string& path);

const char* UsageText();

}  // namespace jovplayer
