// The control bar's drawing costs: a full repaint of a 640 x 16 bar (WM_PAINT through its
// off-screen surface until the pixels reach the presenter) and one item repaint (the time
// display with its digits, through an item-sized surface on a window DC).
#include <benchmark/benchmark.h>

#include "platform/ui/CWnd.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "widgets/CMediaControlBar.h"

namespace {

// A top-level window holding a 640 x 16 bar with a range, a position and every item enabled.
class BarOnScreen {
 public:
  BarOnScreen() {
    static const ATOM atom = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = DefWindowProcA;
      windowClass.lpszClassName = "JovBenchBarParent";
      return RegisterClassA(&windowClass);
    }();
    (void)atom;
    m_parent = CreateWindowExA(0, "JovBenchBarParent", "parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640,
                               16, nullptr, nullptr, nullptr, nullptr);
    m_bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 16), CWnd::FromHandle(m_parent), 1042);
    m_bar.SetRange(0, 4000);
    m_bar.SetPosition(1234);
    m_bar.EnableAll();
    Pump();
  }
  ~BarOnScreen() {
    m_bar.DestroyWindow();
    DestroyWindow(m_parent);
    Pump();
  }

  // Dispatches what is queued, among it the presentation of what was drawn.
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  CMediaControlBar m_bar;

 private:
  HWND m_parent = nullptr;
};

void BM_ControlBarFullRepaint640x16(benchmark::State& state) {
  BarOnScreen screen;
  for (auto _ : state) {
    screen.m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    BarOnScreen::Pump();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlBarFullRepaint640x16)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ControlBarItemRepaint(benchmark::State& state) {
  BarOnScreen screen;
  BOOL elapsed = TRUE;
  for (auto _ : state) {
    // The mode flag repaints the time display alone; its text stays formatted.
    elapsed = !elapsed;
    screen.m_bar.SetItemFlag(BarItemTime, elapsed);
    BarOnScreen::Pump();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlBarItemRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
