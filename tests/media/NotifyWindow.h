#pragma once
// A hidden window of the test thread that records the graph's notify messages, the way the
// engine's player window receives them. Make it, use it and destroy it on one thread.
#include <cstddef>
#include <vector>

#include "platform/media/MediaTypes.h"

namespace mediatest {

inline constexpr UINT kGraphNotify = WM_USER + 13;

class NotifyWindow {
 public:
  NotifyWindow();
  ~NotifyWindow();
  NotifyWindow(const NotifyWindow&) = delete;
  NotifyWindow& operator=(const NotifyWindow&) = delete;

  OAHWND Handle() const { return plat::OaHwndFromWindow(m_window); }
  // The lParam of each notify message dispatched so far, in order.
  const std::vector<LPARAM>& Notified() const;

  // Dispatches messages, waiting for them, until `count` notify messages have come (a watchdog
  // ends a hang).
  void PumpUntil(size_t count);
  // Dispatches what the queue holds now.
  void PumpPending();

 private:
  HWND m_window = nullptr;
};

}  // namespace mediatest
