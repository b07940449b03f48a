/*
 * Runs a Python GTK program as a child process and talks to it in text lines over two pipes:
 * commands go to its stdin, reports come back on its stdout. The constructor spawns it and reads
 * until the "socket " line, leaving either a window id or a problem text. After that WaitForLine
 * consumes reports through the m_pending buffer, and Resize and Close send commands with Tell. A
 * positive m_pid means a child that has not been reaped; whichever method reaps it sets -1, so the
 * pid is not signalled or waited for again.
 */
#include "desktop/support/GtkSocketHost.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace desktoptest {
namespace {

// Debian's interpreter, the one python3-gi is built for (another python3 may come first in PATH).
constexpr const char* kPython = "/usr/bin/python3";
// The program's status when GTK for python cannot be loaded.
constexpr int kNoGtk = 77;
// Python, GTK and the first layout on a loaded machine.
constexpr std::chrono::milliseconds kStartTimeout(20000);

// This process's environment with DISPLAY replaced.
std::vector<std::string> EnvironmentFor(const std::string& display) {
  // WAYLAND_DISPLAY is dropped along with DISPLAY, because GTK 3 could otherwise connect to a
  // Wayland compositor instead of the test's X server.
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0 && std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0)
      entries.emplace_back(*entry);
  entries.push_back("DISPLAY=" + display);
  // GTK would otherwise look for an accessibility bus that a bare X server does not have.
  entries.emplace_back("NO_AT_BRIDGE=1");
  return entries;
}

// The pointers lead into the strings' own buffers, so `words` must outlive the result and stay
// unchanged. The closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

GtkSocketHost::GtkSocketHost(const std::string& display, const CSize& size) {
  if (access(kPython, X_OK) != 0) {
    m_missing = true;
    m_problem = "python3 is not installed (Debian package python3)";
    return;
  }
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
    m_problem = std::string("no pipe: ") + std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates on descriptors 0 and 1 lose the close-on-exec flag, while the four original
  // pipe ends keep it. The program therefore holds no copy of this side's ends, and sees end of
  // input once m_in is closed.
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<std::string> words = {kPython, JOV_GTK_SOCKET_HOST,
                                    std::to_string(size.cx) + "x" + std::to_string(size.cy)};
  std::vector<std::string> environment = EnvironmentFor(display);
  std::vector<char*> argv = Pointers(words);
  std::vector<char*> envp = Pointers(environment);
  const int spawned = posix_spawn(&m_pid, kPython, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The program's ends are closed here too: while this process held output[1], reading m_out could
  // not report end of file after the program ended.
  close(input[0]);
  close(output[1]);
  m_in = input[1];
  m_out = output[0];
  if (spawned != 0) {
    // posix_spawn returns the error number instead of setting errno, and leaves the pid
    // unspecified on failure. Resetting it keeps Kill from signalling some other process.
    m_pid = -1;
    m_problem = std::string("python3 does not start: ") + std::strerror(spawned);
    return;
  }
  if (const std::optional<std::string> id = WaitForLine("socket ", kStartTimeout)) {
    // Base 0 accepts "0x1a" as well as "26". Text without a number gives 0, which counts as no
    // socket.
    m_socket = std::strtoul(id->c_str(), nullptr, 0);
    if (!m_socket) m_problem = "the GTK host named no socket window";
    return;
  }
  // An empty answer stands for a timeout as well as for the end of output, so the child's status
  // is polled without blocking. Exit status 77 means GTK is missing, which is reported apart from
  // other early ends.
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_pid = -1;
    m_missing = WIFEXITED(status) && WEXITSTATUS(status) == kNoGtk;
    m_problem = m_missing ? "GTK 3 for python is not installed (Debian packages python3-gi, gir1.2-gtk-3.0)"
                          : "the GTK host ended before it showed its socket";
    return;
  }
  // m_pid stays set here, so the destructor still kills and reaps the program.
  m_problem = "the GTK host showed no socket in time";
}

GtkSocketHost::~GtkSocketHost() {
  if (m_in >= 0) close(m_in);
  Kill();
  if (m_out >= 0) close(m_out);
}

void GtkSocketHost::Kill() {
  // To kill(), pid 0 would mean the whole process group and -1 every process that may be
  // signalled, so neither may get past this line.
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
}

std::optional<std::string> GtkSocketHost::WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
  // One deadline covers the whole call, so unrelated lines that keep arriving do not extend the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Buffered lines are searched before the clock is checked, so a line already read is found
    // even with a zero timeout. Lines passed over are gone for later calls. With
    // "a\nplug-added\nallo" pending and the prefix "plug-added", the result is a present but empty
    // string and "allo" stays for the next read.
    for (size_t newline; (newline = m_pending.find('\n')) != std::string::npos;) {
      const std::string line = m_pending.substr(0, newline);
      m_pending.erase(0, newline + 1);
      if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || m_out < 0) return std::nullopt;
    pollfd wait = {m_out, POLLIN, 0};
    // A timeout and an interrupting signal both return to the top, where the deadline decides.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[1024];
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means the program's stdout is closed, so the wait ends at once and not at the
    // deadline.
    if (got <= 0) return std::nullopt;
    m_pending.append(buffer, static_cast<size_t>(got));
  }
}

void GtkSocketHost::Tell(const std::string& line) {
  const std::string text = line + "\n";
  if (m_in >= 0) (void)!write(m_in, text.data(), text.size());
}

void GtkSocketHost::Resize(int width, int height) {
  Tell("resize " + std::to_string(width) + " " + std::to_string(height));
}

int GtkSocketHost::Close(std::chrono::milliseconds timeout) {
  Tell("close");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polls every 10 ms because waitpid has no timeout of its own. After a timeout m_pid stays set
  // for Kill or the destructor; -1 is also the answer when a signal ended the program or no child
  // is left.
  while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

}  // namespace desktoptest
