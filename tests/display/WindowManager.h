#pragma once
// A small window manager (Debian's openbox) on a test's own X server, so a test sees what a
// desktop does to its windows: it maps, stacks and focuses them and answers activation requests.
// Stopped when the object dies; a test program that dies takes it with it.
#include <sys/types.h>

#include <string>

namespace displaytest {

class XTestClient;

class WindowManager {
 public:
  // The path of openbox on PATH, or "" when it is not installed.
  static std::string Program();

  // Starts it on `display` (":N") and waits until it manages the screen.
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() const { return m_pid > 0 && m_error.empty(); }
  const std::string& Error() const { return m_error; }

 private:
  // Maps a small window and waits a moment for it to show; true when it did.
  static bool ShowsAProbeWindow(XTestClient& client);

  pid_t m_pid = -1;
  std::string m_error;
};

}  // namespace displaytest
