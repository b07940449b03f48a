#include "display/WindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "display/XTestClient.h"
#include "display/XvfbServer.h"

namespace displaytest {
namespace {

// Long enough for a loaded machine; a manager that never comes up fails the test, not hangs it.
constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

std::string WindowManager::Program() { return ProgramOnPath("openbox"); }

WindowManager::WindowManager(const std::string& display) {
  const std::string program = Program();
  if (program.empty()) {
    m_error = "openbox is not installed";
    return;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(127);
    setenv("DISPLAY", display.c_str(), 1);
    // No session of the user's: a config and autostart of their own could change what it does.
    execl(program.c_str(), program.c_str(), "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) {
    m_error = "fork failed";
    return;
  }
  m_pid = pid;
  XTestClient client(display);
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!client.Ready() || !client.WindowManagerRunning()) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_error = "openbox ended before it managed the screen";
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      m_error = "openbox did not manage the screen in time";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // openbox names itself on the root window before it has finished starting; a window mapped in
  // that moment can stay unmapped. It is ready once it has shown a window of a client's.
  while (!ShowsAProbeWindow(client)) {
    if (std::chrono::steady_clock::now() > deadline) {
      m_error = "openbox did not show a client's window in time";
      return;
    }
  }
}

bool WindowManager::ShowsAProbeWindow(XTestClient& client) {
  const unsigned long probe = client.MapOtherProgramsWindow(CRect(0, 0, 16, 16));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  bool shown = false;
  while (!(shown = client.RootRect(probe).has_value()) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  client.DestroyWindow(probe);
  return shown;
}

WindowManager::~WindowManager() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace displaytest
