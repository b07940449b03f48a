// The control bar's pictures on the headless screen: layout, the background gradient, item
// colours in each state, the thumb, the time display in elapsed, remaining and live modes, and
// reference images of whole bars where every pixel is the promise.
#include <gtest/gtest.h>

#include "widgets/CMediaControlBar.h"
#include "widgets/WidgetTestSupport.h"

namespace {

using namespace widgettest;

// ShownDigits compares pixels for equality with this colour, so a segment drawn in another tone
// reads as unlit.
constexpr COLORREF kDigits = RGB(175, 175, 255);
// The digits of a disabled display. Reading them with this colour proves both the text and the
// grey state in one check.
constexpr COLORREF kGreyDigits = RGB(175, 175, 175);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The gradient row colour of a 16-pixel bar at channel value v.
BYTE Ramp(int row, int v) { return static_cast<BYTE>(row < 8 ? MulDiv(row, v, 8) : v - MulDiv(row - 8, v, 8)); }

class ControlBarPaintTest : public BarTest {};

TEST_F(ControlBarPaintTest, ItemsOfA400PixelBarAreLaidOutFromBothEnds) {
  EXPECT_EQ(m_bar.GetItemRect(BarItemPlayPause), CRect(0, 0, 32, 16));
  EXPECT_EQ(m_bar.GetItemRect(BarItemStop), CRect(32, 0, 48, 16));
  // The seek area takes what the fixed items leave: 400 - 32 - 16 - 60 - 16 = 276 pixels, from 48
  // to 324.
  EXPECT_EQ(m_bar.GetItemRect(BarItemSeek), CRect(48, 0, 324, 16));
  EXPECT_EQ(m_bar.GetItemRect(BarItemTime), CRect(324, 0, 384, 16));
  EXPECT_EQ(m_bar.GetItemRect(BarItemVolume), CRect(384, 0, 400, 16));
  // Hiding an item gives its room to the seek area at once.
  m_bar.SetItemState(BarItemStop, ItemHidden);
  m_bar.SetItemState(BarItemVolume, ItemHidden);
  // A hidden item reports an empty rectangle at the origin, and its neighbours close the gap: seek
  // starts at 32, and the display moves right to end at 400.
  EXPECT_EQ(m_bar.GetItemRect(BarItemStop), CRect());
  EXPECT_EQ(m_bar.GetItemRect(BarItemSeek), CRect(32, 0, 340, 16));
  EXPECT_EQ(m_bar.GetItemRect(BarItemTime), CRect(340, 0, 400, 16));
}

TEST_F(ControlBarPaintTest, EdgePixelsBelongToTheItemOnTheirLeftAndOnlyXCounts) {
  // An item owns the x values from its left edge plus one up to and including its right edge.
  // Stop, laid out as 32 to 48, therefore answers for 33 to 48, and 32 still means play/pause. The
  // first item also takes 0.
  const struct {
    int x;
    int item;
  } cases[] = {{-1, BarItemNone},   {0, BarItemPlayPause}, {32, BarItemPlayPause}, {33, BarItemStop},
               {48, BarItemStop},   {49, BarItemSeek},     {324, BarItemSeek},      {325, BarItemTime},
               {384, BarItemTime},  {385, BarItemVolume},  {400, BarItemVolume},    {401, BarItemNone}};
  for (const auto& c : cases)
    for (int y : {-50, 8, 70}) EXPECT_EQ(m_bar.HitTest(CPoint(c.x, y)), c.item) << c.x << "," << y;
}

TEST_F(ControlBarPaintTest, ABarNarrowerThanItsFixedItemsHasNoSeekArea) {
  m_bar.SetRange(0, 100);
  m_bar.SetPosition(50);
  m_bar.MoveWindow(0, 0, 100, 16);
  PumpPending();
  Snapshot(m_parent->Handle(), "bar_narrow_100");
  // The rectangle is inverted, not emptied: the left edge stays after the two buttons at 48, while
  // the right edge is 100 - 16 - 60 = 24. Code that takes its width gets -24.
  EXPECT_EQ(m_bar.GetItemRect(BarItemSeek), CRect(48, 0, 24, 16));
  for (int x = -1; x <= 101; ++x) EXPECT_NE(m_bar.HitTest(CPoint(x, 8)), BarItemSeek) << x;
  // The time display and the volume button draw over the buttons on their left; no thumb.
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 24, kDigits), "00:00:50");
  // The volume button now starts at 84, so this is the speaker pixel that sits at 389 on a
  // 400-pixel bar, five pixels into the item.
  EXPECT_EQ(Pixel(89, 8), RGB(255, 255, 0));
  // RGB(255, 128, 128) is the enabled thumb's colour in row 8, the brightest row of the gradient.
  for (int x = 0; x < 100; ++x) EXPECT_NE(Pixel(x, 8), RGB(255, 128, 128)) << x;
  m_bar.SetPosition(60);
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 24, kDigits), "00:01:00");
}

TEST_F(ControlBarPaintTest, AFullRepaintLaysTheGradientRowByRow) {
  m_bar.EnableAll();
  for (int row = 0; row < 16; ++row) {
    // With 128 the ramp moves in exact steps of 16, up to 128 at row 8 and down again to 128 - 112
    // = 16 at row 15.
    const BYTE v = Ramp(row, 128);
    EXPECT_EQ(Pixel(100, row), RGB(v, v, v)) << "row " << row;
  }
  // These literals pin the gradient without Ramp, so a mistake in the helper cannot make the loop
  // above agree with a wrong picture.
  EXPECT_EQ(Pixel(100, 0), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(100, 8), RGB(128, 128, 128));
  EXPECT_EQ(Pixel(100, 15), RGB(16, 16, 16));
}

TEST_F(ControlBarPaintTest, TheThumbIsAnEightPixelStripAtItsShareOfTheSeekArea) {
  m_bar.SetRange(0, 100);
  m_bar.SetPosition(50);
  m_bar.EnableAll();
  Snapshot(m_parent->Handle(), "bar_thumb_50");
  // 48 + 276 * 50 / 100 = 186; the strip runs from 186 - 2 to 186 + 8.
  for (int x = 183; x <= 194; ++x) {
    // The right end, 194, is exclusive. The loop also visits 183 and 194, one background column on
    // either side, so a strip shifted or widened by one pixel fails.
    const bool inStrip = x >= 184 && x <= 193;
    for (int row = 0; row < 16; ++row) {
      // Red climbs to 255 while green and blue climb to 128, so the thumb carries the same shading
      // as the bar. Row 4 gives RGB(128, 64, 64), as MulDiv rounds 127.5 up.
      const COLORREF expected = inStrip ? RGB(Ramp(row, 255), Ramp(row, 128), Ramp(row, 128))
                                        : RGB(Ramp(row, 128), Ramp(row, 128), Ramp(row, 128));
      EXPECT_EQ(Pixel(x, row), expected) << "column " << x << " row " << row;
    }
  }
  // Disabled, the thumb is grey.
  m_bar.SetItemState(BarItemSeek, ItemDisabled);
  EXPECT_EQ(Pixel(188, 8), RGB(208, 208, 208));
}

TEST_F(ControlBarPaintTest, AnEmptyRangeDrawsNoThumb) {
  // Start and end are equal, so the position has no share of the range to compute. The bar has to
  // leave the seek area as plain background instead of dividing by zero.
  m_bar.SetRange(7, 7);
  m_bar.SetPosition(7);
  m_bar.EnableAll();
  for (int x = 48; x < 324; ++x) ASSERT_EQ(Pixel(x, 8), kGrey) << "column " << x;
}

TEST_F(ControlBarPaintTest, TheTimeDisplayShowsElapsedOrRemainingTime) {
  // 3725 s is 1 h 2 min 5 s, and 4000 - 3725 = 275 s is 4 min 35 s. 90000 s is 25 hours, which
  // shows as 01 because whole days are dropped from the hours.
  const struct {
    LONG duration, shown;
    BOOL elapsed;
    const char* text;
  } cases[] = {
      {4000, 3725, TRUE, "01:02:05"},
      {4000, 3725, FALSE, "00:04:35"},
      {100000, 90000, TRUE, "01:00:00"},
      {4000, 0, FALSE, "01:06:40"},
  };
  for (const auto& c : cases) {
    // The mode is set before the position, because a new mode is not drawn until the time is next
    // set.
    m_bar.SetItemFlag(BarItemTime, c.elapsed);
    m_bar.SetRange(0, c.duration);
    m_bar.SetPosition(c.shown);
    EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), c.text)
        << c.shown << " of " << c.duration << (c.elapsed ? " elapsed" : " remaining");
  }
}

TEST_F(ControlBarPaintTest, ANewModeShowsFromTheNextChangeOfTheTime) {
  m_bar.SetRange(0, 4000);
  m_bar.SetPosition(3725);
  m_bar.SetItemFlag(BarItemTime, FALSE);
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "01:02:05");
  // The same position is enough: the call rebuilds the text even though the value has not changed,
  // now as 4000 - 3725 = 275 s remaining.
  m_bar.SetPosition(3725);
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:04:35");
}

TEST_F(ControlBarPaintTest, ItemColoursFollowTheirStates) {
  m_bar.SetRange(0, 100);
  m_bar.SetPosition(0);
  // This flag adds the red cross over the speaker, which the last probe point looks for.
  m_bar.SetItemFlag(BarItemVolume, TRUE);
  m_bar.EnableAll();
  const CPoint triangle(4, 8), pauseBar(18, 8), stop(40, 8), speaker(389, 8), cross(395, 11);
  EXPECT_EQ(Pixel(triangle.x, triangle.y), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(pauseBar.x, pauseBar.y), kGrey);
  EXPECT_EQ(Pixel(stop.x, stop.y), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(speaker.x, speaker.y), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(cross.x, cross.y), RGB(255, 0, 0));
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "00:00:00");

  // Unlike the time mode, this flag shows at once: the pixels are read with no further setter or
  // PumpPending in between.
  m_bar.SetItemFlag(BarItemPlayPause, FALSE);
  EXPECT_EQ(Pixel(triangle.x, triangle.y), kGrey);
  EXPECT_EQ(Pixel(pauseBar.x, pauseBar.y), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(pauseBar.x + 7, pauseBar.y), RGB(255, 255, 0));

  // Everything turns grey at once; the cross keeps the surface's outline colour.
  m_bar.DisableAll();
  Snapshot(m_parent->Handle(), "bar_disabled");
  for (CPoint p : {triangle, pauseBar, stop, speaker}) EXPECT_EQ(Pixel(p.x, p.y), kGrey) << p.x;
  EXPECT_EQ(Pixel(cross.x, cross.y), RGB(196, 196, 196));
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kGreyDigits), "00:00:00");
}

TEST_F(ControlBarPaintTest, LiveShowsTheMarkerAsTextInTheDisplaysColour) {
  m_bar.SetRange(0, 4000);
  m_bar.SetPosition(3725);
  m_bar.SetLive(TRUE);
  EXPECT_EQ(ShownDigits(*Shown(m_parent->Handle()), 324, kDigits), "01:02:05") << "live shows at the next repaint";
  // One second more is a change of the time, which makes the display repaint and take up the live
  // marker.
  m_bar.SetPosition(3726);
  Snapshot(m_parent->Handle(), "bar_live");
  std::shared_ptr<plat::Surface> shown = Shown(m_parent->Handle());
  // The five leading spaces leave the left of the display bare; the letters are bluish ink.
  int firstInk = -1;
  for (int x = 324; x < 384 && firstInk < 0; ++x)
    for (int y = 0; y < 16; ++y) {
      COLORREF pixel = shown->PixelAt(x, y);
      // Background greys have equal channels, so blue well above red means text. The margin of 20
      // skips very faint letter edges; full ink has a difference of 80.
      if (GetBValue(pixel) > GetRValue(pixel) + 20) {
        firstInk = x;
        break;
      }
    }
  EXPECT_GT(firstInk, 324 + 10);
}

// Whole bars compared pixel for pixel with reference pictures.
TEST_F(ControlBarPaintTest, WholeBarsMatchTheirReferencePictures) {
  const struct {
    const char* name;
    std::function<void(CMediaControlBar&)> setUp;
  } cases[] = {
      {"bar_playing_400x16",
       [](CMediaControlBar& bar) {
         bar.SetRange(0, 4000);
         bar.SetPosition(3725);
         bar.SetItemFlag(BarItemPlayPause, FALSE);
         bar.EnableAll();
       }},
      {"bar_disabled_muted_400x16",
       [](CMediaControlBar& bar) {
         bar.SetRange(0, 100);
         bar.SetPosition(100);
         bar.SetItemFlag(BarItemVolume, TRUE);
         bar.DisableAll();
       }},
  };
  // The cases share one bar, so state carries over. The second picture inherits the play/pause
  // flag that the first case cleared; reordering the cases or adding one between them can change
  // what the references must show.
  for (const auto& c : cases) {
    c.setUp(m_bar);
    std::shared_ptr<plat::Surface> shown = Shown(m_parent->Handle());
    // The bar is the top 16 rows of its parent.
    std::shared_ptr<plat::Surface> bar = plat::Surface::Create(400, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 400; ++x) bar->SetPixelAt(x, y, shown->PixelAt(x, y));
    // Written before the reference is read, so with a snapshot folder set the picture exists even
    // when the reference is missing or differs.
    Snapshot(*bar, c.name);
    std::shared_ptr<plat::Surface> expected = ReadPng(ReferencePath(c.name));
    // A null reference must not reach the dereference below. The assertion ends the whole test, so
    // later cases do not run.
    ASSERT_TRUE(expected) << "missing " << ReferencePath(c.name);
    EXPECT_EQ(Difference(*expected, *bar), "") << c.name;
  }
}

}  // namespace
