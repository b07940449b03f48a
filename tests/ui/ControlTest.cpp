// The trackbar as the volume popup uses it: the WM_VSCROLL sequences of a thumb drag, a press on
// the channel and the keys, data exchange with it, and the popup hiding itself when a click
// elsewhere takes its activation away.
#include <gtest/gtest.h>

#include "platform/core/ManualClock.h"

#include "platform/ui/CSliderCtrl.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "ui/DialogTestSupport.h"

namespace dlgtest {
namespace {

using uitest::Headless;

// One logged WM_VSCROLL, holding the code and position that OnVScroll was given. Equality and the
// stream operator let the tests compare whole logs and print them when they differ.
struct Scroll {
  UINT code;
  UINT position;
  bool operator==(const Scroll& other) const { return code == other.code && position == other.position; }
};

std::ostream& operator<<(std::ostream& out, const Scroll& scroll) {
  return out << "{" << scroll.code << ", " << scroll.position << "}";
}

// A modeless popup of template 201 that logs its trackbar's WM_VSCROLL and hides itself when it
// is deactivated.
class VolumePopup : public CDialog {
 public:
  std::vector<Scroll> m_scrolls;
  // Starts true and can only drop to false, so a single call with a scroll bar is remembered. It
  // also stays true when no scroll came at all, so it means something only beside a check of
  // m_scrolls.
  bool m_nullScrollBar = true;
  // The exchange on initialization puts this 50 into the slider, and the positions expected by the
  // drag and paging tests are counted from it.
  int m_position = 50;
  CSliderCtrl m_slider;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_slider.SetRange(0, 100, FALSE);
    // Run after SetRange, so that m_position is placed in the slider with the range 0 to 100
    // already in force.
    UpdateData(FALSE);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* exchange) override {
    // Binds m_slider to the control. The line after it carries the position: into the slider on
    // UpdateData(FALSE), back into m_position on UpdateData(TRUE).
    DDX_Control(exchange, kSlider, m_slider);
    DDX_Slider(exchange, kSlider, m_position);
  }
  void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar) override {
    m_scrolls.push_back({code, position});
    m_nullScrollBar = m_nullScrollBar && scrollBar == nullptr;
    CDialog::OnVScroll(code, position, scrollBar);
  }
  BOOL OnNcActivate(BOOL active) override {
    // Only hides the window. The handle stays valid, which the click test checks with IsWindow,
    // and the base class still decides the result.
    if (!active) ShowWindow(SW_HIDE);
    return CDialog::OnNcActivate(active);
  }
};

class TrackbarTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The owner must reach beyond the popup, which is placed at (300, 200): the click test needs
    // (150, 150) to hit the owner alone.
    m_owner = uitest::MakeWindow(uitest::WindowRecipe("owner").Rect(CRect(100, 100, 500, 400)));
    ASSERT_TRUE(m_popup.Create(kVolumeDialog, CWnd::FromHandle(m_owner)));
    m_popup.SetWindowPos(&CWnd::wndTop, 300, 200, 0, 0, SWP_NOSIZE);
    m_popup.ShowWindow(SW_SHOW);
    uitest::PumpPending();
  }
  void TearDown() override {
    // The popup goes before its owner, because destroying an owner window also destroys the
    // windows it owns.
    m_popup.DestroyWindow();
    DestroyWindow(m_owner);
    DialogTest::TearDown();
  }
  HWND Slider() const { return ::GetDlgItem(m_popup.GetSafeHwnd(), kSlider); }
  // The slider reports its thumb in its own client coordinates, while the simulated mouse works in
  // screen coordinates, hence the conversion. The result is valid only until the thumb moves.
  CPoint ThumbCentre() const {
    CRect thumb;
    ::SendMessageA(Slider(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    CPoint centre = thumb.CenterPoint();
    ::ClientToScreen(Slider(), &centre);
    return centre;
  }

  HWND m_owner = nullptr;
  VolumePopup m_popup;
};

TEST_F(TrackbarTest, ADragFromTheMiddleToTheTopTracksEveryStepThenEnds) {
  EXPECT_EQ(m_popup.m_slider.GetPos(), 50);
  WriteSnapshot(m_popup.GetSafeHwnd(), "control_trackbar");
  CPoint start = ThumbCentre();
  Headless().MoveMouse(start);
  Headless().Press(plat::MouseButton::Left);
  // Eight moves of 10 pixels, each measured from the start and not from the previous point.
  // Pumping after each one lets the slider report it before the next arrives.
  for (int dy = 10; dy <= 80; dy += 10) {
    Headless().MoveMouse(CPoint(start.x, start.y - dy));
    uitest::PumpPending();
  }
  Headless().Release(plat::MouseButton::Left);
  uitest::PumpPending();
  // Must stop the test when it fails: the size is unsigned, so taking 2 from a shorter log could
  // wrap round. Four entries are at least two tracks, the final position and the end.
  ASSERT_GE(m_popup.m_scrolls.size(), 4u);
  size_t tracks = m_popup.m_scrolls.size() - 2;
  for (size_t i = 0; i < tracks; ++i) {
    EXPECT_EQ(m_popup.m_scrolls[i].code, TB_THUMBTRACK);
    if (i > 0) {
      // Strictly less, so a repeated position fails as well. Upwards means towards 0, the minimum.
      EXPECT_LT(m_popup.m_scrolls[i].position, m_popup.m_scrolls[i - 1].position);
    }
  }
  EXPECT_EQ(m_popup.m_scrolls[tracks - 1], (Scroll{TB_THUMBTRACK, 0}));
  EXPECT_EQ(m_popup.m_scrolls[tracks], (Scroll{TB_THUMBPOSITION, 0}));
  EXPECT_EQ(m_popup.m_scrolls[tracks + 1].code, TB_ENDTRACK);
  EXPECT_TRUE(m_popup.m_nullScrollBar);
  // OnVScroll never writes m_position, so it still holds 50 until this exchange fetches the 0 from
  // the slider.
  EXPECT_TRUE(m_popup.UpdateData(TRUE));
  EXPECT_EQ(m_popup.m_position, 0);
}

TEST_F(TrackbarTest, AChannelPressPagesAndTheKeysStepEachEndingTheAction) {
  CPoint below = ThumbCentre();
  // Far enough below the centre to miss the thumb and hit the channel. The press pages by 20, from
  // 50 to 70, and the end of the action is logged with position 0, not with the slider's place.
  below.y += 25;
  Headless().Click(below, plat::MouseButton::Left);
  uitest::PumpPending();
  EXPECT_EQ(m_popup.m_scrolls, (std::vector<Scroll>{{TB_PAGEDOWN, 70}, {TB_ENDTRACK, 0}}));
  // The keys below go to the focused window, so the click has to have given the slider the focus.
  EXPECT_EQ(::GetFocus(), Slider());

  struct Case {
    UINT key;
    Scroll first;
  };
  // The cases build on each other and must keep their order: from 70, up gives 69, down 70, page
  // up 50, page down 70, then Home 0 and End 100.
  const Case cases[] = {{VK_UP, {TB_LINEUP, 69}},     {VK_DOWN, {TB_LINEDOWN, 70}}, {VK_PRIOR, {TB_PAGEUP, 50}},
                        {VK_NEXT, {TB_PAGEDOWN, 70}}, {VK_HOME, {TB_TOP, 0}},       {VK_END, {TB_BOTTOM, 100}}};
  for (const Case& c : cases) {
    // Empties only the log; the slider keeps its position for the next case.
    m_popup.m_scrolls.clear();
    Headless().Key(c.key);
    uitest::PumpPending();
    EXPECT_EQ(m_popup.m_scrolls, (std::vector<Scroll>{c.first, {TB_ENDTRACK, 0}})) << c.key;
  }
  EXPECT_EQ(m_popup.m_slider.GetPos(), 100);
}

TEST_F(TrackbarTest, AHeldChannelPressPagesAgainUntilTheThumbReachesThePointer) {
  plat::ScopedManualClock clock;
  // Held near the bottom of the channel: a page at once, more after a pause and then steadily,
  // none once the thumb is past the pointer; the release ends the action.
  CRect channel;
  ::SendMessageA(Slider(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // Eight pixels above the channel's lower end, so that several pages are needed before the thumb
  // gets there.
  CPoint held(channel.CenterPoint().x, channel.bottom - 8);
  ::ClientToScreen(Slider(), &held);
  Headless().MoveMouse(held);
  Headless().Press(plat::MouseButton::Left);
  uitest::PumpPending();
  struct Step {
    uint64_t advance;
    std::vector<Scroll> scrolls;
  };
  // Each advance adds to the ones before, and each list is the whole log so far. The clock stands
  // at 0, 499, 500, 600 and 1100: the first repeat comes at 500, the next 100 later. A page from
  // 90 would give 110 and is held at 100, after which even 500 more adds nothing.
  const Step steps[] = {{0, {{TB_PAGEDOWN, 70}}},
                        {499, {{TB_PAGEDOWN, 70}}},
                        {1, {{TB_PAGEDOWN, 70}, {TB_PAGEDOWN, 90}}},
                        {100, {{TB_PAGEDOWN, 70}, {TB_PAGEDOWN, 90}, {TB_PAGEDOWN, 100}}},
                        {500, {{TB_PAGEDOWN, 70}, {TB_PAGEDOWN, 90}, {TB_PAGEDOWN, 100}}}};
  for (const Step& step : steps) {
    plat::AdvanceClock(step.advance);
    uitest::PumpPending();
    EXPECT_EQ(m_popup.m_scrolls, step.scrolls) << step.advance;
  }
  Headless().Release(plat::MouseButton::Left);
  uitest::PumpPending();
  EXPECT_EQ(m_popup.m_scrolls.back(), (Scroll{TB_ENDTRACK, 0}));
  // Three pages and the end of the action.
  EXPECT_EQ(m_popup.m_scrolls.size(), 4u);
  // After the release the timer is gone: nothing more comes.
  plat::AdvanceClock(1000);
  uitest::PumpPending();
  EXPECT_EQ(m_popup.m_scrolls.size(), 4u);
}

TEST_F(TrackbarTest, AClickOutsideTakesTheActivationAndThePopupHidesItself) {
  EXPECT_TRUE(m_popup.IsWindowVisible());
  Headless().Click(CPoint(150, 150), plat::MouseButton::Left);  // on the owner, clear of the popup
  uitest::PumpPending();
  EXPECT_FALSE(m_popup.IsWindowVisible());
  EXPECT_TRUE(::IsWindow(m_popup.GetSafeHwnd()));
}

TEST_F(TrackbarTest, RangesClampAndBadValuesAreRefused) {
  CSliderCtrl& slider = m_popup.m_slider;
  slider.SetPos(250);
  EXPECT_EQ(slider.GetPos(), 100);
  slider.SetPos(-5);
  EXPECT_EQ(slider.GetPos(), 0);
  slider.SetRange(10, 5);  // a maximum below the minimum collapses onto it
  EXPECT_EQ(slider.GetRangeMin(), 10);
  EXPECT_EQ(slider.GetRangeMax(), 10);
  // The position was 0, below the new range, so it is pulled up to 10.
  EXPECT_EQ(slider.GetPos(), 10);
  // Returns the previous line size. Zero is refused, so the size reads 1 both here and afterwards.
  EXPECT_EQ(slider.SetLineSize(0), 1);
  EXPECT_EQ(slider.GetLineSize(), 1);
}

}  // namespace
}  // namespace dlgtest
