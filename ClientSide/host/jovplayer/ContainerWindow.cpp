#include "host/jovplayer/ContainerWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "host/jovplayer/CommandLine.h"
#include "platform/display/Presenter.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowSnapshot.h"
#include "platform/ui/WindowStyles.h"

namespace jovplayer {
namespace {

constexpr const char* kClassName = "JovPlayerContainer";
constexpr UINT_PTR kQuitTimer = 1;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Inside another program's window, which has the frame. The system menu, though never drawn
// without a caption, lets the going of that window close this one as the desktop's close does.
constexpr DWORD kInsideStyle = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN;

bool RegisterContainerClass(WNDPROC procedure) {
  // Looking first lets a second container reuse the class, as registering the same name twice
  // fails.
  if (plat::FindWindowClass(kClassName)) return true;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

CSize FrameSizeFor(const CSize& client, DWORD style) {
  CRect rect(0, 0, client.cx, client.cy);
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  return rect.Size();
}

}  // namespace

ContainerWindow::~ContainerWindow() { Destroy(); }

BOOL ContainerWindow::Make(const CSize& client, const std::string& title, ContainerCallbacks callbacks, DWORD style) {
  if (!RegisterContainerClass(&ContainerWindow::WindowProcedure)) return FALSE;
  m_callbacks = std::move(callbacks);
  m_style = style;
  const CSize frame = FrameSizeFor(client, m_style);
  m_window = CreateWindowExA(0, kClassName, title.c_str(), m_style, 0, 0, frame.cx, frame.cy, nullptr, nullptr,
                             nullptr, nullptr);
  if (!m_window) return FALSE;
  SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return TRUE;
}

BOOL ContainerWindow::Create(const CSize& client, const std::string& title, ContainerCallbacks callbacks) {
  if (!Make(client, title, std::move(callbacks), kStyle)) return FALSE;
  ShowWindow(m_window, SW_SHOW);
  return TRUE;
}

BOOL ContainerWindow::CreateInside(unsigned long foreign, const std::string& title, ContainerCallbacks callbacks,
                                   std::string& why) {
  CSize size(1, 1);
  if (!Make(size, title, std::move(callbacks), kInsideStyle)) {
    why = "the container's window cannot be created";
    return FALSE;
  }
  if (!plat::CurrentPresenter().EmbedInForeignWindow(m_window, foreign, size, why)) {
    Destroy();
    return FALSE;
  }
  SetWindowPos(m_window, nullptr, 0, 0, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1),
               SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(m_window, SW_SHOW);
  return TRUE;
}

CSize ContainerWindow::ClientSize() const {
  CRect client;
  if (!m_window || !GetClientRect(m_window, &client)) return CSize(0, 0);
  return client.Size();
}

HWND ContainerWindow::ControlWindow() const { return m_window ? GetWindow(m_window, GW_CHILD) : nullptr; }

BOOL ContainerWindow::ResizeClient(const CSize& client) {
  if (!m_window || client.cx < 1 || client.cy < 1 || client.cx > kMaxSide || client.cy > kMaxSide) return FALSE;
  const CSize frame = FrameSizeFor(client, m_style);
  return SetWindowPos(m_window, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
}

BOOL ContainerWindow::QuitAfter(double seconds) {
  // Rounds up to whole milliseconds, so 0.0004 s becomes 1 ms rather than 0. Delays above
  // 0x7FFFFFFF ms, about 24.8 days, are refused.
  const double ms = std::ceil(seconds * 1000.0);
  if (!m_window || ms > 0x7FFFFFFF) return FALSE;
  return SetTimer(m_window, kQuitTimer, static_cast<UINT>(ms), nullptr) != 0;
}

void ContainerWindow::Quit() {
  m_quitting = true;
  PostQuitMessage(0);
}

BOOL ContainerWindow::WriteScreenshot(const std::string& path) const {
  if (!m_window) return FALSE;
  // What is still invalid is painted first, so the picture is what the screen shows next.
  UpdateWindow(m_window);
  return plat::WriteWindowPng(m_window, path);
}

void ContainerWindow::Destroy() {
  if (!m_window) return;
  HWND window = m_window;
  // Both links are cleared before DestroyWindow, so messages sent during destruction run no
  // callbacks, and a repeated call, such as the destructor's, does nothing.
  m_window = nullptr;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}

LRESULT ContainerWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ContainerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return DefWindowProcA(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT ContainerWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (m_callbacks.sized) m_callbacks.sized(CSize(LOWORD(lParam), HIWORD(lParam)));
      return 0;
    case WM_SETFOCUS:
      // The container has nothing to type into; the keys belong to the control.
      if (HWND control = ControlWindow()) SetFocus(control);
      return 0;
    case WM_TIMER:
      if (wParam == kQuitTimer) {
        KillTimer(m_window, kQuitTimer);
        Quit();
      } else if (wParam == kRequestRetryTimer && m_callbacks.retry) {
        m_callbacks.retry();
      } else if (wParam == kOpenWaitTimer && m_callbacks.openWait) {
        m_callbacks.openWait();
      }
      return 0;
    case WM_CLOSE:
      // The close box or the desktop ends the run as the quit request does; the window stays
      // until the run winds down and goes with the rest.
      Quit();
      return 0;
    case WM_JOV_SIGNAL:
    case WM_JOV_OUTPUT_LOST:
      Quit();
      return 0;
    case WM_JOV_REQUEST:
      if (m_callbacks.request) m_callbacks.request();
      return 0;
    case WM_JOV_PAGE_SCRIPTS:
      if (m_callbacks.pageScripts && !m_quitting) m_callbacks.pageScripts();
      return 0;

    default:
      return DefWindowProcA(m_window, message, wParam, lParam);
  }
}

}  // namespace jovplayer
