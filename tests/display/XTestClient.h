#pragma once
// A client of an X server that acts as the user: it moves the pointer, presses buttons and keys
// through the XTest extension (real input, as a device would give it) and reads pixels off the
// screen. Kept apart from the tests because Xlib's macros (None, CursorShape ...) clash with
// the layer's names.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

struct SDL_Window;

namespace displaytest {

// An X window id.
using XWindowId = unsigned long;

struct ShownWindow {
  XWindowId id = 0;
  CRect rect;  // on the root window
};

class XTestClient {
 public:
  // Connects to `display` (":N"); Ready() is false, with Error() saying why, when it cannot or
  // when the server has no XTest.
  explicit XTestClient(const std::string& display);
  ~XTestClient();
  XTestClient(const XTestClient&) = delete;
  XTestClient& operator=(const XTestClient&) = delete;

  bool Ready() const { return m_ready; }
  const std::string& Error() const { return m_error; }

  // Each returns once the server has taken the input.
  void MovePointer(int x, int y);
  void Button(unsigned button, bool down);
  // `keysym` as X names it: "Shift_L", "F10", "a".
  void Key(const char* keysym, bool down);

  // The X window that shows an SDL window of this process, 0 when it has none.
  static unsigned long XWindowOf(SDL_Window* window);

  // Whether a window manager manages the screen: it announces itself on the root window.
  bool WindowManagerRunning();
  // Maps a plain window of this client, which to the X server is another program than the one
  // under test; it goes with the client. Gives its X window.
  unsigned long MapOtherProgramsWindow(const CRect& rect);
  // Destroys a window of this client, as its program would.
  void DestroyWindow(unsigned long xWindow);
  // Gives the X window the keyboard directly, as a program does where no window manager runs.
  void GiveKeyboardTo(unsigned long xWindow);
  // Asks the window manager to activate the X window `xWindow`, as a task bar does.
  void AskToActivate(unsigned long xWindow);
  // The X window with the keyboard focus; 0 when the focus is on nothing, 1 for the window under
  // the pointer.
  unsigned long FocusedXWindow();

  // The screen's pixel at (x, y) as a COLORREF, 0xFFFFFFFF when it cannot be read.
  COLORREF ScreenPixel(int x, int y);
  // Writes what the screen shows inside `area` to a PNG file, for a person to look at; false
  // when the pixels cannot be read or the file cannot be written.
  bool WriteScreenPng(const CRect& area, const std::string& path);

  // What a window manager does and reads, on an X window (XWindowOf gives that of an SDL window).
  // The viewable client windows whose _NET_WM_PID is `pid`, top-level or inside a window
  // manager's frame, largest first.
  std::vector<ShownWindow> WindowsOf(pid_t pid);
  // Where `window` is on the root window; empty when it is gone or unmapped.
  std::optional<CRect> RootRect(XWindowId window);
  std::string WindowName(unsigned long window);
  // The size hints fix the size (minimum = maximum), so a window manager cannot resize it.
  bool SizeFixed(unsigned long window);
  // A user's move and resize requests: with a window manager they become its configure
  // requests, without one they act at once.
  void MoveResizeWindow(unsigned long window, const CRect& rect);
  void MoveWindow(XWindowId window, int x, int y);
  void ResizeWindow(XWindowId window, int width, int height);
  // The WM_DELETE_WINDOW message a window manager's close button sends.
  void RequestClose(unsigned long window);
  // An empty client message sent to `window`, as SDL's wake-up of a waiting thread is; the
  // server's error, when the window is gone, goes to the process's X error handler.
  void SendEmptyClientMessage(unsigned long window);

 private:
  struct Connection;
  std::unique_ptr<Connection> m_connection;
  bool m_ready = false;
  std::string m_error;
};

}  // namespace displaytest
