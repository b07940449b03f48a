// The calls the control's open worker makes on the bar from its own thread: item repaints drawn
// there through a window DC, EnableAll waiting for the window's thread to paint, and a blink
// request that gets no timer.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/ManualClock.h"
#include "platform/core/Threads.h"
#include "platform/ui/MessageApi.h"
#include "widgets/CMediaControlBar.h"
#include "widgets/WidgetTestSupport.h"

namespace {

using namespace widgettest;

constexpr COLORREF kDigits = RGB(175, 175, 255);

class ControlBarThreadTest : public BarTest {
 protected:
  // Runs `body` on a worker while this thread, the bar's, dispatches until the worker is done.
  void OnWorker(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    HWND wake = m_parent->Handle();
    coretest::TestThread worker([&] {
      body();
      done = true;
      PostMessageA(wake, WM_NULL, 0, 0);
      return 0u;
    });
    MSG message;
    while (!done && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  }
};

TEST_F(ControlBarThreadTest, SettersFromAWorkerRepaintTheirItemsOnTheWorker) {
  m_bar.EnableAll();
  {
    // The window's thread dispatches nothing until the worker has ended.
    coretest::TestThread worker([this] {
      m_bar.SetRange(0, 4000);
      m_bar.SetPosition(3725);
      m_bar.SetItemState(BarItemStop, ItemDisabled);
      return 0u;
    });
  }
  // Drawn already, not merely invalidated: with the invalid area dropped, the window's thread
  // only presents what the worker drew.
  m_bar.ValidateRect(nullptr);
  PumpPending();
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "01:02:05");
  EXPECT_EQ(Pixel(40, 8), RGB(128, 128, 128));
  // 48 + 276 * 3725 / 4000 = 305.
  EXPECT_EQ(Pixel(305, 8), RGB(255, 128, 128));
  EXPECT_EQ(Pixel(302, 8), RGB(128, 128, 128));
}

// A bar that notes where and how often it paints.
class CountingBar : public CMediaControlBar {
 public:
  std::atomic<int> paints{0};
  std::atomic<DWORD> painter{0};

 protected:
  void OnPaint() override {
    ++paints;
    painter = GetCurrentThreadId();
    CMediaControlBar::OnPaint();
  }
};

TEST_F(ControlBarThreadTest, EnableAllFromAWorkerReturnsOnceTheWindowsThreadHasPainted) {
  CountingBar bar;
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 20, 400, 36), m_parent->Wnd(), 1043));
  bar.DisableAll();
  const int before = bar.paints;
  int afterEnable = 0;
  OnWorker([&] {
    bar.EnableAll();
    afterEnable = bar.paints;
  });
  EXPECT_EQ(afterEnable, before + 1);
  EXPECT_EQ(bar.painter, GetCurrentThreadId());
  PumpPending();
  EXPECT_EQ(Pixel(4, 28), RGB(0, 255, 0));
  bar.DestroyWindow();
}

TEST_F(ControlBarThreadTest, BufferingStartedOnAWorkerShowsWithoutBlinking) {
  plat::ScopedManualClock clock;
  m_bar.EnableAll();
  OnWorker([this] { m_bar.StartBuffering("Buffering"); });
  // No timer: the text shows at the next repaint of the display, in the colour it has.
  m_bar.SetPosition(1);
  const std::shared_ptr<plat::Surface> first = Shown(m_parent->Handle());
  plat::AdvanceClock(2000);
  PumpPending();
  const std::shared_ptr<plat::Surface> later = Shown(m_parent->Handle());
  EXPECT_EQ(Difference(*first, *later), "");
  EXPECT_EQ(ShownDigits(*later, 324, kDigits).find_first_of("0123456789"), std::string::npos);
  // From the window's thread the next start gets its timer and blinks.
  m_bar.StopBuffering();
  m_bar.StartBuffering("Buffering");
  plat::AdvanceClock(500);
  PumpPending();
  plat::AdvanceClock(500);
  PumpPending();
  EXPECT_NE(Difference(*first, *Shown(m_parent->Handle())), "");
}

}  // namespace
