/*
 * Windows made here share one window class and one list of received lParams, because the window
 * procedure is a plain function with no object to store into. Making another window therefore
 * empties the list for every window still alive, and the reference Notified() gives out follows
 * those changes.
 */
#include "media/NotifyWindow.h"

#include <gtest/gtest.h>

#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace mediatest {

namespace {

// What the one recording window of the test thread received.
std::vector<LPARAM> g_notified;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kGraphNotify) {
    g_notified.push_back(lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

NotifyWindow::NotifyWindow() {
  static const ATOM registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.lpszClassName = "MediaTestNotify";
    return RegisterClassA(&windowClass);
  }();
  EXPECT_NE(registered, 0);
  m_window = CreateWindowExA(0, "MediaTestNotify", "notify", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
  EXPECT_TRUE(m_window);
  g_notified.clear();
}

NotifyWindow::~NotifyWindow() { DestroyWindow(m_window); }

const std::vector<LPARAM>& NotifyWindow::Notified() const { return g_notified; }

void NotifyWindow::PumpUntil(size_t count) {
  MSG message;
  // The count is tested before GetMessageA can block, so enough recorded messages return at once.
  // WM_QUIT (0) and an error (-1) end the loop too, possibly short of `count`.
  while (g_notified.size() < count && GetMessageA(&message, nullptr, 0, 0) > 0)
    DispatchMessageA(&message);
}

void NotifyWindow::PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace mediatest
