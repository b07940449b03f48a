#include "display/XvfbServer.h"
#include "support/GccFalsePositive.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace displaytest {
namespace {

// Long enough for a loaded machine; a server that never answers fails the test, not hangs it.
constexpr int kStartTimeoutMs = 20000;

// The file descriptor the server writes its display number to (-displayfd).
constexpr int kDisplayFd = 3;

}  // namespace

std::string ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string XvfbServer::Program() { return ProgramOnPath("Xvfb"); }

// g++ 12 at -O3 warns on "literal" + std::string here: a false positive (support/GccFalsePositive.h).
JOV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
XvfbServer::XvfbServer() {
  std::string program = Program();
  if (program.empty()) {
    m_error = "Xvfb is not installed";
    return;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    m_error = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // An X server resets when its last client leaves, and refuses clients meanwhile: -noreset, so
  // one test's SDL closing its connection cannot fail the next one's.
  std::vector<std::string> args = {program,     "-displayfd", std::to_string(kDisplayFd),
                                   "-screen",   "0",          "1024x768x24",
                                   "-nolisten", "tcp",        "-br",
                                   "-noreset"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(127);
    // dup2 onto itself would keep close-on-exec, so that case clears it by hand.
    if (fds[1] == kDisplayFd ? fcntl(kDisplayFd, F_SETFD, 0) < 0 : dup2(fds[1], kDisplayFd) < 0)
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    m_error = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    return;
  }
  m_pid = pid;
  // The server writes its number and a newline once it listens.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos) {
    int polled = poll(&ready, 1, kStartTimeoutMs);
    if (polled < 0 && errno == EINTR) continue;
    char buffer[16];
    ssize_t got = polled > 0 ? read(fds[0], buffer, sizeof buffer) : -1;
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  size_t end = number.find('\n');
  if (end == std::string::npos || end == 0) {
    m_error = "Xvfb did not report a display";
    return;
  }
  m_display = ":" + number.substr(0, end);
}
JOV_GCC_FALSE_POSITIVE_END()

XvfbServer::~XvfbServer() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace displaytest
