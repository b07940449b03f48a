#pragma once
// A script of user actions for tests that drive real input: one step per tick of a timer on a
// window, so the script goes on inside menus' and dialogs' own loops. A step answers false to be
// tried again at the next tick (a wait for what the screen should show). Past its deadline the
// script gives up and calls `abandon`, which should end whatever loop is running, so a lost
// event fails the test fast. One script at a time, on the thread that owns the window.
#include <chrono>
#include <functional>
#include <vector>

#include "platform/ui/MessageApi.h"

namespace displaytest {

class InputScript {
 public:
  using Step = std::function<bool()>;

  InputScript(HWND window, std::vector<Step> steps, std::function<void()> abandon);
  ~InputScript();
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  bool Done() const { return m_next >= m_steps.size(); }
  bool GaveUp() const { return m_gaveUp; }
  size_t StepsRun() const { return m_next; }

  // Dispatches the thread's messages until the script is done or has given up.
  void Run() const;

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD);

  HWND m_window;
  std::vector<Step> m_steps;
  std::function<void()> m_abandon;
  size_t m_next = 0;
  bool m_gaveUp = false;
  std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace displaytest
