#pragma once
// A real GTK 3 program holding a Gtk.Socket (gtk_socket_host.py, run by Debian's python3 with
// python3-gi and gir1.2-gtk-3.0) on a test's X server: the test reads the socket's window id
// and what GTK saw happen to it, and tells the program to resize its window or to close it as
// its user would. One thread uses it; every wait has a deadline.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"

namespace desktoptest {

class GtkSocketHost {
 public:
  // Starts the program on `display` with a window of `size`, and waits for its socket.
  GtkSocketHost(const std::string& display, const CSize& size);
  // Ends a program still running (SIGKILL) and waits for it.
  ~GtkSocketHost();
  GtkSocketHost(const GtkSocketHost&) = delete;
  GtkSocketHost& operator=(const GtkSocketHost&) = delete;

  // Why the host cannot be used ("" when it can); Missing() when GTK for python is not installed.
  const std::string& Problem() const { return m_problem; }
  bool Missing() const { return m_missing; }
  // The socket's X window, for --wid.
  unsigned long SocketWindow() const { return m_socket; }

  // Waits for a line of the program that starts with `prefix` ("plug-added", "allocation 640"),
  // reading past the others, and gives the rest of it; empty at the deadline or the program's end.
  std::optional<std::string> WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
  void Resize(int width, int height);
  // Destroys the window and ends the program, as its user closing it does; its exit status, or
  // -1 when it did not end in time.
  int Close(std::chrono::milliseconds timeout);
  // Ends the program as a crash does (SIGKILL): the X server then tears its windows down itself,
  // after handing the windows of other programs inside them back to the root (GTK puts a plug
  // into its save-set).
  void Kill();

 private:
  void Tell(const std::string& line);

  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_pending;
  unsigned long m_socket = 0;
  std::string m_problem;
  bool m_missing = false;
};

}  // namespace desktoptest
