#include "display/TestWindows.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/display/Presenter.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace displaytest {
namespace {

constexpr char kClassName[] = "DisplayTestWindow";
constexpr UINT kLoggedMessages[] = {WM_MOUSEMOVE,  WM_LBUTTONDOWN,  WM_LBUTTONUP, WM_RBUTTONDOWN,
                                    WM_RBUTTONUP,  WM_KEYDOWN,      WM_KEYUP,     WM_CHAR,
                                    WM_MOUSEWHEEL, WM_LBUTTONDBLCLK};

// The log of the windows of the thread running the test; their procedure runs on it too.
std::vector<LoggedMessage>& TheLog() {
  static std::vector<LoggedMessage> log;
  return log;
}

LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (std::find(std::begin(kLoggedMessages), std::end(kLoggedMessages), message) !=
      std::end(kLoggedMessages))
    TheLog().push_back({window, message, wParam, lParam});
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(window, GWLP_USERDATA)));
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

TestWindows::TestWindows() { TheLog().clear(); }

TestWindows::~TestWindows() {
  for (HWND window : m_windows) DestroyWindow(window);
  PumpPending();
}

HWND TestWindows::Create(const CRect& screenRect, COLORREF color, HCURSOR cursor, DWORD style) {
  // One class per cursor shape: the class cursor is what WM_SETCURSOR shows by default.
  std::string name = std::string(kClassName) + (cursor ? "Cursor" : "");
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = TestWindowProc;
  windowClass.hCursor = cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name.c_str();
  RegisterClassA(&windowClass);  // 0 once registered, which is fine
  HWND window =
      CreateWindowExA(0, name.c_str(), "", style, screenRect.left, screenRect.top,
                      screenRect.Width(), screenRect.Height(), nullptr, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  SetWindowLongPtr(window, GWLP_USERDATA, static_cast<LONG_PTR>(color));
  ShowWindow(window, SW_SHOW);
  m_windows.push_back(window);
  return window;
}

bool TestWindows::PumpUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  MSG message{};
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    } else {
      // PeekMessage does not wait for the presenter's input, so the pump waits for it here, a
      // little at a time; the headless presenter has none and returns at once.
      plat::CurrentPresenter().PumpInput(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

void TestWindows::PumpPending() {
  MSG message{};
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
}

std::vector<LoggedMessage> TestWindows::Log() const { return TheLog(); }

void TestWindows::ClearLog() { TheLog().clear(); }

bool TestWindows::Logged(HWND window, UINT message) const {
  return std::any_of(TheLog().begin(), TheLog().end(), [&](const LoggedMessage& logged) {
    return logged.window == window && logged.message == message;
  });
}

}  // namespace displaytest
