#pragma once
// A private X server for the tests that need a real display: Xvfb on a display number it picks
// itself (so parallel test programs never collide), stopped when the object dies. A test program
// that dies takes its server with it.
#include <sys/types.h>

#include <string>

namespace displaytest {

// The path of `name` on PATH, or "" when it is not installed.
std::string ProgramOnPath(const std::string& name);

class XvfbServer {
 public:
  // The path of the Xvfb program on PATH, or "" when it is not installed.
  static std::string Program();

  // Starts a 1024x768x24 screen with a black root window, which stays up between clients (no
  // reset when the last one leaves), and waits until it accepts clients.
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return m_pid > 0 && !m_display.empty(); }
  // ":N", for DISPLAY.
  const std::string& Display() const { return m_display; }
  // Why it is not running.
  const std::string& Error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_error;
};

}  // namespace displaytest
