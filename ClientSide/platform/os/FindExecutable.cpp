#include "platform/os/FindExecutable.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/os/PathLimits.h"
#include "platform/os/Paths.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// xdg-mime is a shell script that may consult the desktop's own tools; a broken desktop setup
// must not hold the caller for long.
constexpr auto kQueryTimeout = std::chrono::milliseconds(5000);
// A desktop file id is one short line; more than this is not an answer.
constexpr size_t kMaxQueryOutput = 4096;
// Desktop files are a few kilobytes; a larger file is not read at all.
constexpr std::streamoff kMaxDesktopFileSize = 1 << 20;
constexpr intptr_t kFound = 33;

HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsRelative(std::string_view path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  return !(path.size() >= 2 && path[1] == ':');
}

std::optional<std::string> MimeTypeOf(std::string_view path) {
  size_t nameStart = path.find_last_of("/\\");
  std::string_view name = nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view extension = name.substr(dot);
  if (plat::EqualsIgnoringCase(extension, ".htm") || plat::EqualsIgnoringCase(extension, ".html"))
    return "text/html";
  return std::nullopt;
}

// The descriptors of one pipe, closed however the caller leaves.
struct Pipe {
  int fds[2] = {-1, -1};
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void CloseWriteEnd() {
    close(fds[1]);
    fds[1] = -1;
  }
};

// Waits for the child to end, ending it when it outlives the deadline; true when it exited 0.
bool ReapChild(pid_t pid, SteadyClock::time_point deadline) {
  int status = 0;
  for (;;) {
    pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == pid) break;
    if (reaped < 0 && errno != EINTR) return false;
    if (SteadyClock::now() >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a program found on PATH with an argument vector (no shell), its input and error output on
// /dev/null, and collects its standard output. False when it cannot start, does not finish in
// time, answers too much or exits with a failure.
bool ReadCommandOutput(const std::vector<std::string>& argv, std::string& output) {
  Pipe pipe;
  if (pipe2(pipe.fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe.fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child starts with no signal blocked or ignored, whatever this process does with them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;
  pipe.CloseWriteEnd();

  const SteadyClock::time_point deadline = SteadyClock::now() + kQueryTimeout;
  bool complete = false;
  char chunk[512];
  while (output.size() <= kMaxQueryOutput) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) break;
    pollfd watch{pipe.fds[0], POLLIN, 0};
    int ready = poll(&watch, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t got = read(pipe.fds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      complete = got == 0;
      break;
    }
    output.append(chunk, static_cast<size_t>(got));
  }
  // A child that stopped short of the end gets no more time than the deadline gave it.
  bool exitedWell = ReapChild(pid, complete ? deadline : SteadyClock::now());
  return complete && exitedWell && output.size() <= kMaxQueryOutput;
}

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The desktop's handler for the type, as a desktop file id such as "browser.desktop".
std::optional<std::string> DefaultHandlerId(const std::string& mimeType) {
  std::string output;
  if (!ReadCommandOutput({"xdg-mime", "query", "default", mimeType}, output)) return std::nullopt;
  std::string id = Trimmed(output.substr(0, output.find('\n')));
  // The id names a file inside the applications folders, never a path to elsewhere.
  bool isDesktopFile = id.size() > 8 && id.compare(id.size() - 8, 8, ".desktop") == 0;
  if (!isDesktopFile || id.find('/') != std::string::npos || id[0] == '.') return std::nullopt;
  return id;
}

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("HOME");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome == '/')
    folders.emplace_back(dataHome);
  else if (home && *home == '/')
    folders.push_back(std::string(home) + "/.local/share");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string_view folder = list.substr(0, colon);
    // Relative entries are invalid in the list and would depend on the current directory.
    if (!folder.empty() && folder[0] == '/') folders.emplace_back(folder);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return folders;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Desktop files escape a few characters in every string value: \s, \n, \t, \r and \\.
std::string UnescapeDesktopString(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    char next = i + 1 < value.size() ? value[i + 1] : '\0';
    char replacement = '\0';
    switch (value[i] == '\\' ? next : '\0') {
      case 's':
        replacement = ' ';
        break;
      case 'n':
        replacement = '\n';
        break;
      case 't':
        replacement = '\t';
        break;
      case 'r':
        replacement = '\r';
        break;
      case '\\':
        replacement = '\\';
        break;
      default:
        break;
    }
    if (replacement) {
      text += replacement;
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

// The value of the Exec key of the [Desktop Entry] group, with the desktop files' string escapes
// undone.
std::optional<std::string> ReadExecLine(const std::string& desktopFile) {
  std::ifstream in(desktopFile, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() > kMaxDesktopFileSize) return std::nullopt;
  in.seekg(0);
  bool inEntryGroup = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '[') {
      inEntryGroup = text == "[Desktop Entry]";
      continue;
    }
    size_t equals = text.find('=');
    if (!inEntryGroup || equals == std::string::npos || Trimmed(text.substr(0, equals)) != "Exec")
      continue;
    return UnescapeDesktopString(Trimmed(text.substr(equals + 1)));
  }
  return std::nullopt;
}

// Splits an Exec value into its arguments: spaces separate, double quotes group, and inside
// quotes a backslash takes the next character as it is.
std::vector<std::string> SplitExecArguments(const std::string& exec) {
  std::vector<std::string> arguments;
  std::string current;
  bool inQuotes = false;
  bool started = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else {
        if (c == '\\' && i + 1 < exec.size()) c = exec[++i];
        current += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (started) arguments.push_back(current);
      current.clear();
      started = false;
    } else if (c == '"') {
      inQuotes = started = true;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) arguments.push_back(current);
  return arguments;
}

// Field codes stand for the files, locators and names the desktop would pass; the program path
// holds none of them. "%%" is a literal percent sign.
std::string WithoutFieldCodes(const std::string& argument) {
  std::string plain;
  for (size_t i = 0; i < argument.size(); ++i) {
    if (argument[i] != '%') {
      plain += argument[i];
    } else if (i + 1 < argument.size()) {
      if (argument[++i] == '%') plain += '%';
    }
  }
  return plain;
}

std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view list = path ? path : "";
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string folder(list.substr(0, colon));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/" + program;
    if (IsRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return program;
}

std::optional<std::string> ProgramOfHandler(const std::string& handlerId) {
  for (const std::string& folder : DataFolders()) {
    std::string desktopFile = folder + "/applications/" + handlerId;
    if (!IsRegularFile(desktopFile)) continue;
    // The first folder that has the file decides, also when its entry is unusable.
    std::optional<std::string> exec = ReadExecLine(desktopFile);
    if (!exec) return std::nullopt;
    for (const std::string& argument : SplitExecArguments(*exec)) {
      std::string program = WithoutFieldCodes(argument);
      if (program.empty()) continue;
      return program.find('/') == std::string::npos ? OnPath(program) : program;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  if (!result) return Result(SE_ERR_NOASSOC);
  result[0] = '\0';
  if (!file || !*file) return Result(SE_ERR_FNF);
  std::string path = file;
  if (IsRelative(path) && directory && *directory) path = std::string(directory) + "/" + path;
  std::string resolved = plat::ResolvePath(path);
  if (resolved.empty()) return Result(SE_ERR_PNF);
  if (!IsRegularFile(resolved)) return Result(SE_ERR_FNF);

  std::optional<std::string> mimeType = MimeTypeOf(resolved);
  if (!mimeType) return Result(SE_ERR_NOASSOC);
  std::optional<std::string> handler = DefaultHandlerId(*mimeType);
  if (!handler) return Result(SE_ERR_NOASSOC);
  std::optional<std::string> program = ProgramOfHandler(*handler);
  if (!program || program->size() >= static_cast<size_t>(MAX_PATH)) return Result(SE_ERR_NOASSOC);
  std::memcpy(result, program->c_str(), program->size() + 1);
  return Result(kFound);
}
