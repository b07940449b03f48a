#pragma once
// The container's top-level window, which the user can move, resize and close (the close ends the
// run as the quit request does): the control sits in its client area and follows its size;
// it receives the requests the reading threads post (also while a modal loop of the
// control runs, since posted messages flow through every nested loop) and the quit timer. Made,
// used and destroyed on the UI thread; the window posts are the only thing other threads do.
#include <functional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

namespace jovplayer {

// Posted by the reading threads: one request is waiting, or standard input ended.
constexpr UINT WM_JOV_REQUEST = 0x8000 + 1;
// Posted by QuitSignals: a signal asked the container to quit (wParam: its number).
constexpr UINT WM_JOV_SIGNAL = 0x8000 + 9;
// Posted by the writer of standard output: a write failed (its reader has gone), so the run ends.
constexpr UINT WM_JOV_OUTPUT_LOST = 0x8000 + 10;
// Posted once the control is up: the page's scripts run (after the control's own posted start-up).
constexpr UINT WM_JOV_PAGE_SCRIPTS = 0x8000 + 11;
// The container's timer that retries requests put off while input was on its way.
constexpr UINT_PTR kRequestRetryTimer = 2;
// The bound of the wait for an accepted open's outcome once standard input has ended.
constexpr UINT_PTR kOpenWaitTimer = 3;

struct ContainerCallbacks {
  std::function<void(const CSize&)> sized;  // the client area has a new size
  std::function<void()> request;            // WM_JOV_REQUEST
  std::function<void()> retry;              // kRequestRetryTimer
  std::function<void()> openWait;           // kOpenWaitTimer
  std::function<void()> pageScripts;        // WM_JOV_PAGE_SCRIPTS
};

class ContainerWindow {
 public:
  ContainerWindow() = default;
  ~ContainerWindow();
  ContainerWindow(const ContainerWindow&) = delete;
  ContainerWindow& operator=(const ContainerWindow&) = delete;

  // A visible window whose client area is `client` large. FALSE when it cannot be made.
  BOOL Create(const CSize& client, const std::string& title, ContainerCallbacks callbacks);
  // A visible window without a frame shown inside `foreign`, another program's window on the
  // display, as large as it and following its size; its going closes this one. FALSE, with
  // `why`, when it cannot be made or the presenter cannot show it there.
  BOOL CreateInside(unsigned long foreign, const std::string& title, ContainerCallbacks callbacks, std::string& why);
  CSize ClientSize() const;
  HWND Handle() const { return m_window; }
  // The control's window: the container's first child.
  HWND ControlWindow() const;
  // Gives the client area a new size (the control follows through `sized`); FALSE for a side
  // below 1 or above kMaxSide.
  BOOL ResizeClient(const CSize& client);
  // Quits the message loop after `seconds`.
  BOOL QuitAfter(double seconds);
  // The container's one way to end, whoever asks (a request, the end of the input, the quit
  // timer, the desktop's close): no request is served any more, and the quit ends every modal
  // loop that is open (each posts it again for the loop outside it) and then the message loop,
  // after which the run tears down.
  void Quit();
  bool IsQuitting() const { return m_quitting; }
  // The window as the screen would show it, frame included, as a PNG file.
  BOOL WriteScreenshot(const std::string& path) const;
  void Destroy();

 private:
  static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Made hidden; shown inside `foreign` when it is not 0.
  BOOL Make(const CSize& client, const std::string& title, ContainerCallbacks callbacks, DWORD style);

  HWND m_window = nullptr;
  DWORD m_style = 0;
  ContainerCallbacks m_callbacks;
  bool m_quitting = false;
};

}  // namespace jovplayer
