#pragma once
// Openbox, a small window manager, on a test's X server, for tests of windows as a managed desktop
// handles them (it reparents them, places them and sends their close requests). Started on the
// display and ready once it has taken the screen; stopped when the object dies, or with the test
// program that started it.
#include <sys/types.h>

#include <string>

namespace displaytest {

class OpenboxRun {
 public:
  // The path of the openbox program on PATH, or "" when it is not installed.
  static std::string Program();

  explicit OpenboxRun(const std::string& display);
  ~OpenboxRun();
  OpenboxRun(const OpenboxRun&) = delete;
  OpenboxRun& operator=(const OpenboxRun&) = delete;

  bool Running() const { return m_pid > 0 && m_error.empty(); }
  const std::string& Error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  std::string m_error;
};

}  // namespace displaytest
