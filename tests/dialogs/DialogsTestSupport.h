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
#include "platform/ui/CWnd.h"
#include "support/UserInput.h"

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
  using CWnd::Create;
  BOOL Create(const CRect& screenRect);
  std::vector<Received> m_received;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

using jovtest::ClickOn;
using jovtest::Headless;
using jovtest::UserScript;

// Dispatches what the queue holds now, without waiting.
void PumpPending();
// The middle of the window on the screen.
CPoint ScreenCentre(HWND window);
CRect WindowRectOf(HWND window);
CString TextOf(HWND window);
// What the screen shows at a point of the window (its window coordinates, frame included), and
// how many of its shown pixels are black or nearly so (text).
COLORREF ShownPixel(HWND window, CPoint point);
int DarkPixels(HWND window);
// The bounds, in the window's coordinates, of what the screen shows inside `area` (also window
// coordinates) in another colour than `background`: the ink of a label on a face. Empty when
// there is none.
CRect InkBounds(HWND window, const CRect& area, COLORREF background);
// Writes what the screen shows of the window to /tmp/dialogs_<name>.png.
void WriteSnapshot(HWND window, const std::string& name);

}  // namespace dialogtest
