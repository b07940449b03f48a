// The control bar under injected mouse input: what each press, drag and release sends to the
// parent, the hover and press shades, the thumb held against the player's clock, and the
// blinking text on the manual clock.
#include <gtest/gtest.h>

#include "platform/core/ManualClock.h"
#include "widgets/CMediaControlBar.h"
#include "widgets/ControlBarMessages.h"
#include "widgets/WidgetTestSupport.h"

namespace {

using namespace widgettest;
using Sends = std::vector<Sent>;

constexpr COLORREF kDigits = RGB(175, 175, 255);

COLORREF Shade(int v) { return RGB(v, v, v); }

class ControlBarInputTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    m_bar.SetRange(0, 100);
    m_bar.EnableAll();
    m_parent->Take();
  }

  // Lets the double-click time pass, so the next press is a press of its own.
  static void Pause() { plat::AdvanceClock(1000); }

  plat::ScopedManualClock m_clock;
};

TEST_F(ControlBarInputTest, PressAndReleaseOnTheSeekAreaSeeksToThePressedPointOnce) {
  // 48 + 138 is half of the 276-pixel seek area.
  PressAt(186, 8);
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_SEEKTRACK, 50}}));
  Release();
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_SEEK, 0}}));
  EXPECT_EQ(m_bar.GetPosition(), 50);
  // The same point again: the track message goes, the seek it already asked for does not, and
  // the release still ends the scrub the track message began.
  Pause();
  Press();
  Release();
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_SEEKTRACK, 50}, {WM_CTL_SEEKEND, 0}}));
  // A drag that comes back to where the last seek went ends the same way.
  Pause();
  PressAt(100, 8);
  MoveTo(186, 8);
  Release();
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_SEEKTRACK, 18}, {WM_CTL_SEEKTRACK, 50}, {WM_CTL_SEEKEND, 0}}));
}

TEST_F(ControlBarInputTest, DraggingTheThumbTracksEveryStepAndSeeksAtTheRelease) {
  PressAt(100, 8);
  MoveTo(150, 3);
  MoveTo(200, 30);  // below the bar, same columns: still the seek area
  EXPECT_EQ(m_bar.GetPosition(), 55);
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:00:55");
  Release();
  EXPECT_EQ(m_parent->Take(),
            (Sends{{WM_CTL_SEEKTRACK, 18}, {WM_CTL_SEEKTRACK, 36}, {WM_CTL_SEEKTRACK, 55}, {WM_CTL_SEEK, 0}}));
}

TEST_F(ControlBarInputTest, ReleasingOnTheTimeDisplayTogglesItsModeInsteadOfSeeking) {
  PressAt(100, 8);
  MoveTo(350, 8);
  Release();
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_SEEKTRACK, 18}, {WM_CTL_SEEKEND, 0}}));
  // Remaining time of the 100-second range from the dragged 18 seconds.
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:01:22");
}

TEST_F(ControlBarInputTest, ButtonsActWhereTheReleaseLandsInTheirColumn) {
  const struct {
    const char* what;
    CPoint press, release;
    std::function<void(CMediaControlBar&)> before;
    Sends sent;
  } cases[] = {
      {"play", {10, 8}, {12, 8}, nullptr, {{WM_CTL_PLAY, 0}}},
      {"play, released below the bar", {10, 8}, {10, 35}, nullptr, {{WM_CTL_PLAY, 0}}},
      {"play, released left of the bar", {10, 8}, {-5, 8}, nullptr, {}},
      {"play, released beyond its right edge", {390, 8}, {405, 8}, nullptr, {}},
      {"pause", {10, 8}, {10, 8}, [](CMediaControlBar& bar) { bar.SetItemFlag(BarItemPlayPause, FALSE); },
       {{WM_CTL_PAUSE, 0}}},
      {"stop", {40, 8}, {40, 8}, nullptr, {{WM_CTL_STOP, 0}}},
      {"pressed on play, released on stop", {10, 8}, {40, 8}, nullptr, {{WM_CTL_STOP, 0}}},
      {"volume", {390, 8}, {390, 8}, nullptr, {{WM_CTL_VOLUMEPOPUP, 1}}},
      {"volume, muted", {390, 8}, {390, 8}, [](CMediaControlBar& bar) { bar.SetItemFlag(BarItemVolume, TRUE); },
       {{WM_CTL_VOLUMEPOPUP, 0}}},
      {"disabled stop", {40, 8}, {40, 8}, [](CMediaControlBar& bar) { bar.SetItemState(BarItemStop, ItemDisabled); },
       {}},
  };
  for (const auto& c : cases) {
    m_bar.SetItemFlag(BarItemPlayPause, TRUE);
    m_bar.SetItemFlag(BarItemVolume, FALSE);
    m_bar.EnableAll();
    if (c.before) c.before(m_bar);
    PressAt(c.press.x, c.press.y);
    MoveTo(c.release.x, c.release.y);
    Release();
    MoveTo(200, 60);  // away, so the next case starts from idle
    Pause();
    EXPECT_EQ(m_parent->Take(), c.sent) << c.what;
  }
}

TEST_F(ControlBarInputTest, ADisabledSeekAreaNeitherMovesNorSends) {
  m_bar.SetPosition(10);
  m_bar.SetItemState(BarItemSeek, ItemDisabled);
  PressAt(186, 8);
  MoveTo(250, 8);
  Release();
  EXPECT_EQ(m_parent->Take(), Sends{});
  EXPECT_EQ(m_bar.GetPosition(), 10);
}

TEST_F(ControlBarInputTest, ADoubleClickActsOnce) {
  // The manual clock stands still, so the second click comes within the double-click time.
  MoveTo(10, 8);
  for (int click = 0; click < 2; ++click) {
    Press();
    Release();
  }
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_PLAY, 0}}));
}

TEST_F(ControlBarInputTest, ThePlayersPositionIsIgnoredWhileTheThumbIsHeld) {
  m_bar.SetPosition(5);
  PressAt(186, 8);
  m_bar.SetPosition(90);
  EXPECT_EQ(m_bar.GetPosition(), 50);
  // The control answers the seek by setting the position from the player; the thumb stays.
  m_parent->OnMessage([this](UINT message, WPARAM) {
    if (message == WM_CTL_SEEK) m_bar.SetPosition(m_bar.GetPosition() - 3);
  });
  Release();
  EXPECT_EQ(m_parent->Take(), (Sends{{WM_CTL_SEEKTRACK, 50}, {WM_CTL_SEEK, 0}}));
  EXPECT_EQ(m_bar.GetPosition(), 50);
  m_bar.SetPosition(60);
  EXPECT_EQ(m_bar.GetPosition(), 60);
}

TEST_F(ControlBarInputTest, HoverAndPressShadeTheItemUnderThePointer) {
  // Column 33 is stop's background, column 60 the seek area's (the thumb sits at 48).
  MoveTo(40, 8);
  EXPECT_EQ(Pixel(33, 8), Shade(172));
  EXPECT_EQ(CWnd::GetCapture()->GetSafeHwnd(), m_bar.GetSafeHwnd()) << "hovering takes the capture";
  MoveTo(100, 8);
  EXPECT_EQ(Pixel(33, 8), Shade(128));
  EXPECT_EQ(Pixel(60, 8), Shade(172));
  Press();
  EXPECT_EQ(Pixel(60, 8), Shade(212));
  MoveTo(100, 30);  // outside the client area with the button down: the capture stays
  EXPECT_EQ(CWnd::GetCapture()->GetSafeHwnd(), m_bar.GetSafeHwnd());
  MoveTo(100, 8);
  Release();
  EXPECT_EQ(Pixel(60, 8), Shade(172));
  MoveTo(100, 30);
  EXPECT_EQ(Pixel(60, 8), Shade(128));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // A disabled item still shows the hover shade.
  m_bar.DisableAll();
  MoveTo(40, 8);
  EXPECT_EQ(Pixel(33, 8), Shade(172));
}

class ControlBarBlinkTest : public BarTest {
 protected:
  // Pixels of the time display in exactly `colour` where the gradient is another colour.
  int InkOf(COLORREF colour) const {
    std::shared_ptr<plat::Surface> shown = Shown(m_parent->Handle());
    int count = 0;
    for (int y = 0; y < 16; ++y) {
      const BYTE v = static_cast<BYTE>(y < 8 ? MulDiv(y, 128, 8) : 128 - MulDiv(y - 8, 128, 8));
      for (int x = 324; x < 384; ++x) count += shown->PixelAt(x, y) == colour && colour != RGB(v, v, v);
    }
    return count;
  }

  // Pixels of the time display that are not a neutral grey.
  int Tinted() const {
    std::shared_ptr<plat::Surface> shown = Shown(m_parent->Handle());
    int count = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 324; x < 384; ++x) count += GetBValue(shown->PixelAt(x, y)) != GetRValue(shown->PixelAt(x, y));
    return count;
  }

  std::vector<COLORREF> TimePixels() const {
    std::shared_ptr<plat::Surface> shown = Shown(m_parent->Handle());
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 324; x < 384; ++x) pixels.push_back(shown->PixelAt(x, y));
    return pixels;
  }

  void Tick() {
    plat::AdvanceClock(500);
    PumpPending();
  }

  plat::ScopedManualClock m_clock;
};

TEST_F(ControlBarBlinkTest, TheBufferingTextBlinksBetweenTwoColoursUntilStopped) {
  m_bar.EnableAll();
  m_bar.StartBuffering("Buffering");
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:00:00") << "nothing shows before the first tick";
  constexpr COLORREF kDim = RGB(96, 96, 96);
  Tick();
  Snapshot(m_parent->Handle(), "bar_buffering_bright");
  EXPECT_GT(InkOf(kDigits), 0) << "the first period starts bright";
  const std::vector<COLORREF> bright = TimePixels();
  // A second start while the timer runs keeps the text.
  m_bar.StartBuffering("Connecting");
  Tick();
  Snapshot(m_parent->Handle(), "bar_buffering_dim");
  EXPECT_GT(InkOf(kDim), 0);
  EXPECT_EQ(Tinted(), 0);
  Tick();
  EXPECT_EQ(TimePixels(), bright);

  m_bar.StopBuffering();
  PumpPending();
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:00:00");
  Tick();
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:00:00") << "the timer is gone";

  // Three ticks left the phase on the dim colour, so the next period starts dim.
  m_bar.StartBuffering(CString());
  Tick();
  EXPECT_GT(InkOf(kDim), 0);
  EXPECT_EQ(Tinted(), 0);
}

}  // namespace
