/*
 * Forks a child that becomes openbox on the given display, then polls the root window over its own
 * X connection until a manager shows or time runs out. Failures are not thrown but left in
 * m_error, which Running() reads along with m_pid.
 */
#include "display/OpenboxRun.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "display/XvfbServer.h"

namespace displaytest {
namespace {

// Long enough for a loaded machine; a manager that never takes the screen fails the test.
constexpr auto kStartTimeout = std::chrono::seconds(20);

// A window manager that has taken the screen names its check window on the root window.
bool ManagerIsUp(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Success is also returned for a property that is not set, with a count of 0, so the count
  // decides.
  bool up = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            count == 1;
  if (data) XFree(data);
  return up;
}

}  // namespace

std::string OpenboxRun::Program() { return ProgramOnPath("openbox"); }

OpenboxRun::OpenboxRun(const std::string& display) {
  std::string program = Program();
  if (program.empty()) {
    m_error = "openbox is not installed";
    return;
  }
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // The death signal covers only a parent that dies after this call; the getppid check catches
    // one that died before it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(127);
    setenv("DISPLAY", display.c_str(), 1);
    execl(program.c_str(), program.c_str(), "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) {
    m_error = "cannot start openbox";
    return;
  }
  // Kept before the waits below, so the destructor ends and reaps the child even when startup
  // fails.
  m_pid = pid;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) {
    m_error = "cannot open X display " + display;
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!ManagerIsUp(x) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A failed exec also ends up here, after the full timeout, since the loop never checks the
  // child.
  if (!ManagerIsUp(x)) m_error = "openbox never took the screen";
  XCloseDisplay(x);
}

OpenboxRun::~OpenboxRun() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace displaytest
