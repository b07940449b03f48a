/*
 * Gives dialog tests a control that records messages, a message pump, and readers for what the
 * headless presenter shows. The pixel readers share one scheme: climb to the top-level window,
 * take its snapshot, and shift the window's coordinates by the distance between the two screen
 * rectangles. Each has its own fallback value when there is no snapshot.
 */
#include "dialogs/DialogsTestSupport.h"

#include <ostream>

#include "platform/gdi/Surface.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"

namespace dialogtest {

std::ostream& operator<<(std::ostream& out, const Received& received) {
  // The hex mode sticks to the stream, so it is switched back before the parameters: message 0x401
  // with 16 and 0 prints as {0x401, 16, 0}.
  return out << "{0x" << std::hex << received.message << std::dec << ", " << received.wParam << ", "
             << received.lParam << "}";
}

BOOL RecordingControl::Create(const CRect& screenRect) {
  return CreateEx(0, nullptr, "control", WS_POPUP | WS_VISIBLE, screenRect.left, screenRect.top,
                  screenRect.Width(), screenRect.Height(), nullptr, nullptr);
}

LRESULT RecordingControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages from WM_USER up to, but not including, WM_APP are recorded and answered with 0; the
  // rest get the normal CWnd handling.
  if (message >= WM_USER && message < WM_APP) {
    m_received.push_back({message, wParam, lParam});
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void PumpPending() {
  MSG message;
  // Messages posted by a handler during the loop are handled too; it returns once the queue is
  // empty.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

CRect WindowRectOf(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

CPoint ScreenCentre(HWND window) { return WindowRectOf(window).CenterPoint(); }

CString TextOf(HWND window) {
  // Holds 1023 characters and the terminator; longer text is cut.
  char text[1024] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return CString(text);
}

namespace {

// Tests the style because GetParent also returns the owner of a popup, which would carry the climb
// past the dialog itself.
HWND TopLevelOf(HWND window) {
  while (::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) window = ::GetParent(window);
  return window;
}

}  // namespace

COLORREF ShownPixel(HWND window, CPoint point) {
  HWND top = TopLevelOf(window);
  std::shared_ptr<plat::Surface> shot = Headless().Snapshot(top);
  // RGB colours leave the high byte zero, so this value equals none of them.
  if (!shot) return 0xFFFFFFFFu;
  // Point (5, 5) of a window at (120, 80) whose top-level window is at (100, 50) is read at (25,
  // 35).
  CPoint at = WindowRectOf(window).TopLeft() + point - WindowRectOf(top).TopLeft();
  return shot->PixelAt(at.x, at.y);
}

int DarkPixels(HWND window) {
  HWND top = TopLevelOf(window);
  std::shared_ptr<plat::Surface> shot = Headless().Snapshot(top);
  if (!shot) return 0;
  CRect rect = WindowRectOf(window);
  CPoint origin = WindowRectOf(top).TopLeft();
  rect.OffsetRect(-origin.x, -origin.y);
  int dark = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      COLORREF color = shot->PixelAt(x, y);
      // All three channels must be below 64: RGB(63, 63, 63) counts, RGB(64, 0, 0) does not.
      if (GetRValue(color) < 64 && GetGValue(color) < 64 && GetBValue(color) < 64) ++dark;
    }
  return dark;
}

// `area` and the result are in the window's coordinates; the offset serves just the snapshot
// reads. Each differing pixel joins as a 1 by 1 rectangle, so ink at (3, 4) and (7, 9) gives (3,
// 4, 8, 10). The result is empty both for no ink and for no snapshot.
CRect InkBounds(HWND window, const CRect& area, COLORREF background) {
  HWND top = TopLevelOf(window);
  std::shared_ptr<plat::Surface> shot = Headless().Snapshot(top);
  CRect ink;
  if (!shot) return ink;
  const CPoint offset = WindowRectOf(window).TopLeft() - WindowRectOf(top).TopLeft();
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (shot->PixelAt(x + offset.x, y + offset.y) != background) ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
  return ink;
}

void WriteSnapshot(HWND window, const std::string& name) {
  // EXPECT_TRUE records a failed write and lets the test go on.
  EXPECT_TRUE(Headless().WritePng(window, "/tmp/dialogs_" + name + ".png")) << name;
}

}  // namespace dialogtest
