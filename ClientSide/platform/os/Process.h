#pragma once
// A child process started from an argument vector with posix_spawn: no shell ever sees the
// arguments, so spaces and shell characters reach the child as they are. The object owns the
// child and reaps it, so it never lingers as a zombie; destroying the object while the child runs
// leaves the child running (as closing a process handle does) and a background thread reaps it
// when it ends. Waits are on real time, not the layer's clock: a manual clock cannot make a real
// child finish. Safe from any thread: m_lock guards the child's state.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ThreadSafety.h"
#include "platform/core/Types.h"

namespace plat {

class Process {
 public:
  static constexpr DWORD kTerminateGraceMs = 500;

  // argv[0] is the program: looked up on PATH when it holds no separator, else a path of the
  // system's (resolved). The child gets the environment, the current directory and the standard
  // streams of this process, with every signal at its default. Null when it cannot be started
  // (an empty vector, an argument with a NUL in it, no such program); *osError says why.
  static std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                        int* osError = nullptr);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Id() const { return m_pid; }
  bool IsRunning();
  // True once the child has ended, waiting up to `milliseconds` (INFINITE: for as long as it
  // takes).
  bool Wait(DWORD milliseconds);
  // How the child ended: its exit status, the code given to Terminate when that ended it, or
  // 128 plus the number of another signal that did; nothing while it runs.
  std::optional<DWORD> ExitCode();
  // Asks the child to end (SIGTERM), forces it (SIGKILL) when it is still there after the grace
  // time, and reaps it. True when the child has ended, also when it had ended before.
  bool Terminate(DWORD exitCode, DWORD graceMs = kTerminateGraceMs);

 private:
  Process(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
  // Collects the child's status when it has ended; m_lock held.
  bool ReapLocked() REQUIRES(m_lock);

  const pid_t m_pid;
  // A pidfd: it becomes readable when the child ends, and signals sent through it can never reach
  // another process that later got the same pid. Owned, closed by the destructor.
  const int m_pidfd;

  Mutex m_lock;
  // The following fields are guarded by m_lock.
  bool m_ended GUARDED_BY(m_lock) = false;
  DWORD m_exitCode GUARDED_BY(m_lock) = 0;
  std::optional<DWORD> m_terminateCode GUARDED_BY(m_lock);
};

}  // namespace plat
