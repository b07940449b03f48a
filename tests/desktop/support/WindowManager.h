#pragma once
// A small window manager (Debian's openbox) run on a test's X server, so the container meets a
// desktop that frames, places, focuses and closes windows as a person's would. Started and
// stopped by its owner on one thread; a test program that dies takes it with it.
#include <sys/types.h>

#include <string>

namespace desktoptest {

class WindowManager {
 public:
  // The path of openbox on PATH, or "" when it is not installed.
  static std::string Program();

  // Starts openbox on `display` and waits until it manages windows.
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  std::string m_error;
};

}  // namespace desktoptest
