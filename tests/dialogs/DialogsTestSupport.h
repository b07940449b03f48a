#pragma once
// Shared pieces of the volume popup and error dialog tests: a stand-in for the control's window
// that records the messages the widgets send it, a script of user input that runs from a timer
// while a modal loop runs on the test thread, and helpers that inject input through the headless
// presenter and take snapshots. Every piece is used on the test thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/ui/CWnd.h"

namespace dialogtest {

using coretest::WatchedTest;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received& other) const {
    return message == other.message && wParam == other.wParam && lParam == other.lParam;
  }
};
std::ostream& operator<<(std::ostream& out, const Received& received);

// A visible top-level window where the control would be. It answers every WM_USER-range message
// with 0 and records it.
class RecordingControl : public CWnd {
 public:
  BOOL Create(const CRect& screenRect);
  std::vector<Received> m_received;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A hidden window that runs one step per tick of a 10 ms timer, so each step comes after the
// input of the one before has been handled, also while a modal loop runs. A step answering
// false runs again at the next tick (a wait).
class InputScript : public CWnd {
 public:
  using Step = std::function<bool()>;
  explicit InputScript(std::vector<Step> steps);
  bool Finished() const { return m_next >= m_steps.size(); }

 protected:
  void OnTimer(UINT_PTR id) override;

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
};

plat::HeadlessPresenter& Headless();
// Dispatches what the queue holds now, without waiting.
void PumpPending();
// Clicks the left button on the middle of the window.
void ClickOn(HWND window);
CPoint ScreenCentre(HWND window);
CRect WindowRectOf(HWND window);
CString TextOf(HWND window);
// What the screen shows at a point of the window (its window coordinates, frame included), and
// how many of its shown pixels are black or nearly so (text).
COLORREF ShownPixel(HWND window, CPoint point);
int DarkPixels(HWND window);
// Writes what the screen shows of the window to /tmp/dialogs_<name>.png.
void WriteSnapshot(HWND window, const std::string& name);

}  // namespace dialogtest
