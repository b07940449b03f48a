#pragma once
// Shared pieces of the window-system tests: a window class that logs every message it gets, so a
// test compares the sequence it expected with what the windows saw (the ok_sequence technique),
// per-window handlers that answer some messages, and small helpers to pump the queue and to
// reach the headless presenter. Every test of a loop runs under a watchdog (WatchedTest).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/core/Geometry.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowStyles.h"

namespace uitest {

using coretest::TestThread;
using coretest::WatchedTest;

// A handler answers a message (a value) or lets the default processing have it (none).
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Logged {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD thread = 0;  // where the procedure ran
};

// Everything the logging windows got, in order, from every thread.
std::vector<Logged> TakeLog();
void ClearLog();

// "name MESSAGE" for each logged message of the named windows that is one of `only` (every
// message when `only` is empty), for comparing with an expected sequence.
std::vector<std::string> Sequence(const std::vector<Logged>& log, std::initializer_list<UINT> only = {});
std::string MessageName(UINT message);

// The logging classes: without and with CS_DBLCLKS; no cursor, no background brush.
LPCSTR LoggingClass();
LPCSTR DoubleClickClass();

// What MakeWindow makes, spelt out with the setters: WindowRecipe("child").Style(...).Parent(top).
struct WindowRecipe {
  explicit WindowRecipe(const char* windowName) : name(windowName) {}
  WindowRecipe& Style(DWORD value) { style = value; return *this; }
  WindowRecipe& ExStyle(DWORD value) { exStyle = value; return *this; }
  WindowRecipe& Rect(const CRect& value) { rect = value; return *this; }
  WindowRecipe& Parent(HWND value) { parent = value; return *this; }
  WindowRecipe& Id(UINT value) { id = value; return *this; }
  WindowRecipe& Class(LPCSTR value) { className = value; return *this; }
  WindowRecipe& Handle(Handler value) { handler = std::move(value); return *this; }

  const char* name;  // how the window appears in sequences
  DWORD style = WS_POPUP | WS_VISIBLE;
  DWORD exStyle = 0;
  CRect rect = CRect(0, 0, 100, 100);
  HWND parent = nullptr;
  UINT id = 0;
  LPCSTR className = nullptr;  // null: LoggingClass()
  Handler handler;
};

// Creates a window of a logging class on the calling thread; the handler sees every message
// from WM_NCCREATE on.
HWND MakeWindow(const WindowRecipe& recipe);
void SetHandler(HWND window, Handler handler);
void NameWindow(HWND window, const std::string& name);

// Destroys the window (on the calling thread) when the test ends.
class WindowGuard {
 public:
  explicit WindowGuard(HWND window) : m_window(window) {}
  ~WindowGuard();
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;
  HWND get() const { return m_window; }
  operator HWND() const { return m_window; }

 private:
  HWND m_window;
};

// A thread of the layer that owns one logging window and runs a message loop until the window
// is gone. The constructor returns once the window exists; the destructor closes the window
// and waits for the thread.
class WindowThread {
 public:
  explicit WindowThread(WindowRecipe recipe);
  ~WindowThread();
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND Window() const { return m_window; }
  DWORD Id() const { return m_thread->Id(); }
  plat::CancelToken& Token() const { return m_thread->Token(); }

 private:
  HANDLE m_created = nullptr;
  HWND m_window = nullptr;
  std::unique_ptr<TestThread> m_thread;
};

// Dispatches what the calling thread's queue holds now, without waiting.
void PumpPending();
// Dispatches messages (waiting for them) until `done` holds.
void PumpUntil(const std::function<bool()>& done);

plat::HeadlessPresenter& Headless();

// The colour of a pixel as the presenter shows it, in the window's client coordinates, or in
// its window coordinates (frame included).
COLORREF ShownPixel(HWND window, int x, int y);
COLORREF ShownWindowPixel(HWND window, int x, int y);

// Fills the client area through a window DC (GetDC, FillRect, ReleaseDC) with a colour.
void FillClient(HWND window, COLORREF color);

}  // namespace uitest
