#pragma once
// Real windows of the window system for the presenter tests: top-level popups that paint
// themselves one colour and log the input messages they get, and a message pump with a watchdog.
// Everything here belongs to the thread that creates the windows.
#include <functional>
#include <vector>

#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowStyles.h"

namespace displaytest {

struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class TestWindows {
 public:
  TestWindows();
  ~TestWindows();  // destroys the windows it made
  TestWindows(const TestWindows&) = delete;
  TestWindows& operator=(const TestWindows&) = delete;

  // A visible window at `screenRect` (a WS_POPUP unless `style` says more) that fills its client
  // area with `color`, with the class cursor `cursor` (null: the arrow).
  HWND Create(const CRect& screenRect, COLORREF color, HCURSOR cursor = nullptr, DWORD style = WS_POPUP);

  // Dispatches the calling thread's messages until `done` holds (checked after each one and
  // whenever the queue is empty); false when the watchdog ran out first.
  bool PumpUntil(const std::function<bool()>& done);
  // Dispatches until nothing is left to do now (paints included).
  void PumpPending();

  // The input messages (mouse, keys, characters) logged so far, in order.
  std::vector<LoggedMessage> Log() const;
  void ClearLog();
  bool Logged(HWND window, UINT message) const;

 private:
  std::vector<HWND> m_windows;
};

}  // namespace displaytest
