#pragma once
// The desktop side of an X server as a test sees it: the top-level windows a process shows,
// where they really are on the root window, their titles, and the requests a user makes through
// the desktop (move, resize, close). Its own connection, used from one thread. Kept apart from
// the tests because Xlib's macros clash with the layer's names.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace desktoptest {

// An X window id.
using XWindowId = unsigned long;

struct ShownWindow {
  XWindowId id = 0;
  CRect rect;  // on the root window
};

class XDesktop {
 public:
  explicit XDesktop(const std::string& display);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  bool Ready() const { return m_ready; }
  const std::string& Error() const { return m_error; }

  // The viewable client windows whose _NET_WM_PID is `pid`, top-level or inside a window
  // manager's frame, largest first.
  std::vector<ShownWindow> WindowsOf(pid_t pid);
  // Where `window` is on the root window; empty when it is gone or unmapped.
  std::optional<CRect> RootRect(XWindowId window);
  // The window's title as XFetchName reads it; empty when it has none.
  std::string Title(XWindowId window);
  // The requests a user's desktop makes: with a window manager they become its configure
  // requests, without one they act at once.
  void Move(XWindowId window, int x, int y);
  void Resize(XWindowId window, int width, int height);
  // A WM_DELETE_WINDOW client message, as a window manager's close button sends it.
  void RequestClose(XWindowId window);
  // True while a window manager has announced itself (_NET_SUPPORTING_WM_CHECK names a live
  // window).
  bool WindowManagerRunning();

 private:
  struct Connection;
  std::unique_ptr<Connection> m_connection;
  bool m_ready = false;
  std::string m_error;
};

}  // namespace desktoptest
