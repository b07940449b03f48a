/*
 * Backs the window tests with one window procedure that logs each message, then offers it to the
 * window's own handler before DefWindowProcA. MakeWindow passes the handler and name to that
 * procedure through thread-local slots, because the handle is unknown until the first message
 * arrives. Log, handlers and names are shared by all threads under one mutex. The pumping helpers
 * drive the calling thread's queue, and the pixel helpers read colours from the headless
 * presenter's snapshot of the top-level window.
 */
#include "ui/UiTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/Events.h"
#include "platform/core/Threads.h"
#include "platform/display/PresenterTable.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace uitest {
namespace {

std::mutex g_mutex;
// --- Guarded by g_mutex.
std::vector<Logged> g_log;
std::map<HWND, Handler> g_handlers;
// Entries stay after a window is destroyed, so Sequence can still name it in a log taken later.
std::map<HWND, std::string> g_names;

// The handler of the window this thread is creating, until its first message names it.
thread_local Handler t_pendingHandler;
// Non-null marks a creation in progress; the pointer is borrowed from the recipe.
thread_local const char* t_pendingName = nullptr;

LRESULT LoggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A copy, so the handler runs with the mutex released: it may send messages or call SetHandler,
  // and either would lock the non-recursive mutex again.
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Messages that creation sends to windows already named, such as a parent, must not claim the
    // pending slots.
    if (t_pendingName && !g_names.count(window)) {
      g_names[window] = t_pendingName;
      g_handlers[window] = std::move(t_pendingHandler);
      t_pendingName = nullptr;
    }
    // Logged before the handler runs, so messages the handler sends appear after the one that
    // caused them.
    g_log.push_back(Logged{window, message, wParam, lParam, GetCurrentThreadId()});
    auto it = g_handlers.find(window);
    if (it != g_handlers.end()) handler = it->second;
  }
  // An answer of 0 still counts as an answer; only an empty handler or an empty optional reaches
  // the default processing.
  if (handler)
    if (std::optional<LRESULT> answer = handler(window, message, wParam, lParam)) return *answer;
  return DefWindowProcA(window, message, wParam, lParam);
}

LPCSTR RegisterLogging(const char* name, UINT style) {
  WNDCLASSA windowClass{};
  windowClass.style = style;
  windowClass.lpfnWndProc = &LoggingProcedure;
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
  return name;
}

}  // namespace

std::vector<Logged> TakeLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<Logged> taken = std::move(g_log);
  // A moved-from vector has an unspecified content, so it is emptied explicitly.
  g_log.clear();
  return taken;
}

void ClearLog() { TakeLog(); }

std::string MessageName(UINT message) {
  static const std::map<UINT, const char*> kNames = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"}, {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"}, {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
      {WM_MOVING, "WM_MOVING"}, {WM_SIZING, "WM_SIZING"}, {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
      {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"}};
  auto it = kNames.find(message);
  if (it != kNames.end()) return it->second;
  if (message == WM_USER) return "WM_USER";
  // For example, WM_USER + 5 gives "WM_USER+5", while WM_APP + 1 falls through to "0x8001".
  if (message > WM_USER && message < WM_APP) return "WM_USER+" + std::to_string(message - WM_USER);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", message);
  return hex;
}

std::vector<std::string> Sequence(const std::vector<Logged>& log, std::initializer_list<UINT> only) {
  std::vector<std::string> out;
  // The lock is for g_names; the log belongs to the caller. Names are looked up now, so a later
  // NameWindow also applies to messages logged earlier.
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const Logged& entry : log) {
    if (only.size() && std::find(only.begin(), only.end(), entry.message) == only.end()) continue;
    auto name = g_names.find(entry.window);
    if (name == g_names.end()) continue;
    out.push_back(name->second + " " + MessageName(entry.message));
  }
  return out;
}

LPCSTR LoggingClass() {
  // The static initializer registers the class once, even when several threads make their first
  // window together.
  static LPCSTR name = RegisterLogging("JovLoggingWindow", 0);
  return name;
}

LPCSTR DoubleClickClass() {
  static LPCSTR name = RegisterLogging("JovLoggingDblClkWindow", CS_DBLCLKS);
  return name;
}

HWND MakeWindow(const WindowRecipe& recipe) {
  t_pendingHandler = recipe.handler;
  t_pendingName = recipe.name;
  HWND window = CreateWindowExA(recipe.exStyle, recipe.className ? recipe.className : LoggingClass(), recipe.name,
                                recipe.style, recipe.rect.left, recipe.rect.top, recipe.rect.Width(), recipe.rect.Height(),
                                recipe.parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(recipe.id)), nullptr,
                                nullptr);
  // Cleared in case no logging window claimed the slots, as with another class or a failed
  // creation; otherwise the next window on this thread would take them.
  t_pendingName = nullptr;
  t_pendingHandler = nullptr;
  return window;
}

void SetHandler(HWND window, Handler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handlers[window] = std::move(handler);
}

void NameWindow(HWND window, const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_names[window] = name;
}

WindowGuard::~WindowGuard() {
  // The test may already have destroyed the window itself.
  if (IsWindow(m_window)) DestroyWindow(m_window);
}

WindowThread::WindowThread(WindowRecipe recipe) : m_created(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  m_thread = std::make_unique<TestThread>([this, recipe] {
    m_window = MakeWindow(recipe);
    HWND window = m_window;
    // Signalled after m_window is written, so the constructor returns with the handle in place. It
    // is also signalled when creation fails; the loop then ends at once.
    SetEvent(m_created);
    MSG message;
    // Destroying the window posts no WM_QUIT here, so IsWindow is checked before each wait.
    while (IsWindow(window) && GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return 0u;
  });
  WaitForSingleObject(m_created, INFINITE);
}

WindowThread::~WindowThread() {
  // Posted because only the owning thread can destroy the window. A handler that answers WM_CLOSE
  // without destroying it keeps the loop, and this destructor, waiting.
  PostMessageA(m_window, WM_CLOSE, 0, 0);
  m_thread.reset();
  CloseHandle(m_created);
}

void PumpPending() {
  MSG message;
  // Messages posted during a dispatch are picked up too.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void PumpUntil(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    // WM_QUIT gives 0 and an error -1. The assertion returns from this function only, so the
    // caller continues.
    ASSERT_GT(GetMessageA(&message, nullptr, 0, 0), 0) << "the queue ended before the test's condition held";
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

plat::HeadlessPresenter& Headless() {
  plat::HeadlessPresenter* presenter = plat::CurrentHeadlessPresenter();
  if (!presenter) {
    ADD_FAILURE() << "the tests run on the headless presenter (JOV_DISPLAY=headless)";
    std::abort();
  }
  return *presenter;
}

namespace {

// With the top-level window at (100, 50), screen point (130, 70) reads snapshot pixel (30, 20).
COLORREF ShownScreenPixel(HWND window, POINT screen) {
  // The snapshot of a top-level window holds its own pixels; children are drawn in it.
  HWND top = window;
  while (GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
  RECT topRect{};
  GetWindowRect(top, &topRect);
  std::shared_ptr<plat::Surface> shot = Headless().Snapshot(top);
  // No RGB() value equals this, since their top byte is zero.
  if (!shot) return 0xFFFFFFFFu;
  return shot->PixelAt(screen.x - topRect.left, screen.y - topRect.top);
}

}  // namespace

COLORREF ShownPixel(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return ShownScreenPixel(window, point);
}

COLORREF ShownWindowPixel(HWND window, int x, int y) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return ShownScreenPixel(window, POINT{rect.left + x, rect.top + y});
}

void FillClient(HWND window, COLORREF color) {
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &client, brush);
  // FillRect leaves the brush with the caller.
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

}  // namespace uitest
