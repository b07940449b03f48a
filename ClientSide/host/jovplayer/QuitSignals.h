#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to quit: while an instance lives, their handler only
// writes the signal's number to a pipe (async-signal-safe), and a thread of this class reads it
// and posts WM_JOV_SIGNAL to the container's window, whose handler takes the container's one
// quit path. Made and destroyed on the UI thread; the destructor restores the previous handlers
// and joins the thread. At most one instance per process.
#include <csignal>
#include <thread>

#include "platform/core/Types.h"

namespace jovplayer {

class QuitSignals {
 public:
  QuitSignals() = default;
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Installs the handlers; FALSE (nothing installed) when the pipe or the thread cannot be had.
  BOOL Start(HWND target);

 private:
  void Run();

  HWND m_target = nullptr;
  int m_pipe[2] = {-1, -1};
  struct sigaction m_previous[3] = {};
  bool m_installed = false;
  std::thread m_thread;  // reads m_pipe[0]; everything else is the UI thread's
};

}  // namespace jovplayer
