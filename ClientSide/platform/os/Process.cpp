#include "platform/os/Process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <system_error>
#include <thread>

#include "platform/os/Paths.h"

namespace plat {
namespace {

// Through syscall(): this C library's <sys/pidfd.h> lacks C linkage for C++.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
void PidfdSignal(int pidfd, int signal) {
  syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0);
}

bool NamesAPath(const std::string& program) {
  return program.find_first_of("/\\") != std::string::npos ||
         (program.size() >= 2 && program[1] == ':');
}

// posix_spawn's attributes, released however Start leaves.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&m_attributes);
    // A child must not inherit a signal this process blocks or ignores (a player ignoring SIGPIPE,
    // say): it starts with an empty mask and every signal at its default action.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&m_attributes, &none);
    posix_spawnattr_setsigdefault(&m_attributes, &all);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &m_attributes; }

 private:
  posix_spawnattr_t m_attributes;
};

// Waits for the pidfd to become readable; false when the time ran out first.
bool PollForEnd(int pidfd, DWORD milliseconds) {
  using SteadyClock = std::chrono::steady_clock;
  const bool forever = milliseconds == INFINITE;
  const SteadyClock::time_point deadline =
      SteadyClock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int timeout = -1;
    if (!forever) {
      auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
      timeout = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
    }
    pollfd watch{pidfd, POLLIN, 0};
    int ready = poll(&watch, 1, timeout);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0 && timeout == 0) return false;
  }
}

}  // namespace

std::unique_ptr<Process> Process::Start(const std::vector<std::string>& argv, int* osError) {
  auto fail = [osError](int why) {
    if (osError) *osError = why;
    return std::unique_ptr<Process>();
  };
  if (argv.empty() || argv.front().empty()) return fail(EINVAL);
  std::vector<char*> arguments;
  for (const std::string& argument : argv) {
    if (argument.find('\0') != std::string::npos) return fail(EINVAL);
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);

  const bool isPath = NamesAPath(argv.front());
  std::string program = isPath ? ResolvePath(argv.front()) : argv.front();
  if (program.empty()) return fail(ENOENT);
  SpawnAttributes attributes;
  pid_t pid = 0;
  int status = isPath ? posix_spawn(&pid, program.c_str(), nullptr, attributes.get(),
                                    arguments.data(), environ)
                      : posix_spawnp(&pid, program.c_str(), nullptr, attributes.get(),
                                     arguments.data(), environ);
  if (status != 0) return fail(status);
  int pidfd = PidfdOpen(pid);
  if (pidfd < 0) {
    // Without a pidfd the child could not be watched or signalled safely: do not leave it behind.
    int why = errno;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return fail(why);
  }
  return std::unique_ptr<Process>(new Process(pid, pidfd));
}

Process::~Process() {
  bool ended = false;
  {
    MutexLock hold(m_lock);
    ended = ReapLocked();
  }
  if (!ended) {
    pid_t pid = m_pid;
    try {
      std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    } catch (const std::system_error&) {
      // FIXME: without a thread to spare the child stays a zombie once it ends.
    }
  }
  close(m_pidfd);
}

bool Process::ReapLocked() {
  if (m_ended) return true;
  int status = 0;
  pid_t reaped = waitpid(m_pid, &status, WNOHANG);
  if (reaped == 0) return false;
  // ECHILD cannot happen for a child only this object reaps; should someone else have reaped it
  // all the same, it is gone and counts as ended.
  m_ended = true;
  if (reaped < 0) return true;
  if (WIFEXITED(status)) {
    m_exitCode = static_cast<DWORD>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    int signal = WTERMSIG(status);
    bool ourSignal = signal == SIGTERM || signal == SIGKILL;
    m_exitCode = m_terminateCode && ourSignal ? *m_terminateCode : static_cast<DWORD>(128 + signal);
  }
  return true;
}

bool Process::IsRunning() {
  MutexLock hold(m_lock);
  return !ReapLocked();
}

bool Process::Wait(DWORD milliseconds) {
  {
    MutexLock hold(m_lock);
    if (ReapLocked()) return true;
  }
  // Polled without the lock, so other threads can ask about the child meanwhile.
  if (!PollForEnd(m_pidfd, milliseconds)) return false;
  MutexLock hold(m_lock);
  return ReapLocked();
}

std::optional<DWORD> Process::ExitCode() {
  MutexLock hold(m_lock);
  if (!ReapLocked()) return std::nullopt;
  return m_exitCode;
}

bool Process::Terminate(DWORD exitCode, DWORD graceMs) {
  {
    MutexLock hold(m_lock);
    if (ReapLocked()) return true;
    m_terminateCode = exitCode;
    PidfdSignal(m_pidfd, SIGTERM);
  }
  if (Wait(graceMs)) return true;
  PidfdSignal(m_pidfd, SIGKILL);
  return Wait(INFINITE);
}

}  // namespace plat
