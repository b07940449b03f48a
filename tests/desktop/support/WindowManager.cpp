/*
 * Starts openbox as a child process and keeps it until destruction. The constructor finds the
 * binary, forks, then polls the X server over its own XDesktop connection until a manager
 * announces itself, the child ends or the time is up. A failure leaves its text in m_error, which
 * is what Running looks at. m_pid stays set while there is a child to stop, so the destructor also
 * ends one whose start failed.
 */
#include "desktop/support/WindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "desktop/support/XDesktop.h"

namespace desktoptest {
namespace {

// Long enough for a loaded machine; a manager that never announces itself fails the test.
constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

std::string WindowManager::Program() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry means the current directory, so "/usr/bin::/bin" tries "./openbox"
    // second.
    std::string candidate = (folder.empty() ? "." : folder) + "/openbox";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

WindowManager::WindowManager(const std::string& display) {
  const std::string program = Program();
  if (program.empty()) {
    m_error = "openbox is not installed";
    return;
  }
  pid_t parent = getpid();
  m_pid = fork();
  if (m_pid == 0) {
    // Linux sends this signal when the thread that forked ends, so that thread has to live as long
    // as the manager is needed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before the prctl call would trigger no signal; the changed parent pid
    // reveals that case.
    if (getppid() != parent) _exit(1);
    int quiet = open("/dev/null", O_RDWR);
    if (quiet < 0 || dup2(quiet, 0) < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(127);
    setenv("DISPLAY", display.c_str(), 1);
    // No session manager to talk to: the manager would wait for one.
    execl(program.c_str(), program.c_str(), "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (m_pid < 0) {
    m_error = "cannot start openbox";
    return;
  }
  XDesktop desktop(display);
  if (!desktop.Ready()) {
    m_error = desktop.Error();
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!desktop.WindowManagerRunning()) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      // Already reaped, so the destructor must not signal or wait for this pid.
      m_pid = -1;
      m_error = "openbox ended before it managed windows";
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      m_error = "openbox did not announce itself within 20 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

WindowManager::~WindowManager() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace desktoptest
