// The volume popup under a user's hands: the volume messages of a thumb drag, a channel press
// and the keys, the Mute box with the slider following it, and the popup hiding itself when a
// click elsewhere takes the activation away.
#include <gtest/gtest.h>

#include "dialogs/DialogsTestSupport.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "resources/Resource.h"
#include "widgets/CVolDlg.h"

namespace dialogtest {
namespace {

class VolumePopupTest : public WatchedTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_control.Create(CRect(100, 100, 500, 400)));
    ASSERT_TRUE(m_popup.Create(IDD_VOLDLG, &m_control));
    EXPECT_FALSE(m_popup.IsWindowVisible());
  }
  // Runs even when an assertion in SetUp failed. The popup goes before its parent, in the reverse
  // of the order of creation.
  void TearDown() override {
    m_popup.DestroyWindow();
    m_control.DestroyWindow();
  }

  // What the control does on the bar's volume button: load the popup from its settings, put it
  // beside the bar, show it.
  void ShowPopup(BOOL bMute, int nVolume) {
    m_popup.SetMute(bMute);
    m_popup.SetVolume(nVolume);
    // SWP_NOSIZE makes the two zeros count for nothing, so the popup keeps its template's size. At
    // (460, 300) it overlaps only the lower right corner of the control, which leaves the rest of
    // the control free to be clicked.
    m_popup.SetWindowPos(&CWnd::wndTop, 460, 300, 0, 0, SWP_NOSIZE);
    m_popup.ShowWindow(SW_SHOW);
    PumpPending();
    m_control.m_received.clear();
  }

  HWND Slider() const { return ::GetDlgItem(m_popup.GetSafeHwnd(), IDC_SLIDER_VOLUME); }
  HWND Mute() const { return ::GetDlgItem(m_popup.GetSafeHwnd(), IDC_CHECK_MUTE); }
  // The slider reports its thumb in client coordinates while the presenter takes screen
  // coordinates, hence the conversion. The result holds only until the slider or the popup moves,
  // so fetch it again after a change.
  CPoint ThumbCentre() const {
    CRect thumb;
    ::SendMessageA(Slider(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    CPoint centre = thumb.CenterPoint();
    ::ClientToScreen(Slider(), &centre);
    return centre;
  }
  int SliderPosition() const { return static_cast<int>(::SendMessageA(Slider(), TBM_GETPOS, 0, 0)); }
  // Besides collecting the volumes, this fails the test on a recorded message of another kind,
  // such as a mute message. Comparing the result with a list therefore also shows that nothing
  // else was sent.
  std::vector<WPARAM> Volumes() const {
    std::vector<WPARAM> volumes;
    for (const Received& received : m_control.m_received) {
      EXPECT_EQ(received.message, WM_CTL_SETVOLUME);
      EXPECT_EQ(received.lParam, 0);
      volumes.push_back(received.wParam);
    }
    return volumes;
  }

  RecordingControl m_control;
  // Declared after m_control because it takes that object's address; members are destroyed in
  // reverse, so the control object outlives the popup object.
  CVolDlg m_popup{&m_control};
};

TEST_F(VolumePopupTest, StartsAtHalfVolumeOnASliderOfZeroToAHundred) {
  EXPECT_EQ(::SendMessageA(Slider(), TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(::SendMessageA(Slider(), TBM_GETRANGEMAX, 0, 0), 100);
  EXPECT_EQ(m_popup.GetVolume(), 50);
  EXPECT_FALSE(m_popup.GetMute());
  EXPECT_EQ(::GetParent(m_popup.GetSafeHwnd()), m_control.GetSafeHwnd());
  // 26 x 76 dialog units in a 3-pixel modal frame, no caption.
  EXPECT_EQ(WindowRectOf(m_popup.GetSafeHwnd()).Size(), CSize(39 + 6, 124 + 6));
  EXPECT_TRUE(m_control.m_received.empty());
}

TEST_F(VolumePopupTest, TheVolumeIsTheSliderUpsideDown) {
  const struct {
    int volume;
    int position;
  } cases[] = {{100, 0}, {0, 100}, {30, 70}, {75, 25}};
  // Position is 100 minus volume: 30 sits at 70 and 75 at 25. The popup is still hidden here, so
  // the setters have to work without it being shown.
  for (const auto& c : cases) {
    m_popup.SetVolume(c.volume);
    EXPECT_EQ(SliderPosition(), c.position) << c.volume;
    EXPECT_EQ(m_popup.GetVolume(), c.volume);
  }
  ShowPopup(FALSE, 100);
  // Loud is at the top of the slider.
  CRect slider = WindowRectOf(Slider());
  EXPECT_LT(ThumbCentre().y, slider.top + slider.Height() / 4);
  WriteSnapshot(m_popup.GetSafeHwnd(), "volume_loud");
}

TEST_F(VolumePopupTest, ADragToTheTopSendsEveryStepThenTheFinalVolumeOnceMore) {
  ShowPopup(FALSE, 50);
  CPoint start = ThumbCentre();
  // Press takes no position and acts where the pointer is, so the move onto the thumb has to come
  // first.
  Headless().MoveMouse(start);
  Headless().Press(plat::MouseButton::Left);
  PumpPending();
  for (int dy = 10; dy <= 90; dy += 10) {
    Headless().MoveMouse(CPoint(start.x, start.y - dy));
    PumpPending();
  }
  Headless().Release(plat::MouseButton::Left);
  PumpPending();
  std::vector<WPARAM> volumes = Volumes();
  // Three entries are the least that give the loop below a pair to compare and keep the index
  // size() - 2 valid.
  ASSERT_GE(volumes.size(), 3u);
  // The last pair is left out because the end of the drag repeats the final volume: 80, 100, 100
  // passes. A second 100 sent during the drag itself, once the thumb is at the top, would fail.
  for (size_t i = 1; i + 1 < volumes.size(); ++i) EXPECT_GT(volumes[i], volumes[i - 1]) << i;
  EXPECT_GT(volumes.front(), 50u);
  EXPECT_EQ(volumes[volumes.size() - 2], 100u);  // the last step of the drag
  EXPECT_EQ(volumes.back(), 100u);               // the end of the action
  EXPECT_EQ(m_popup.GetVolume(), 100);
}

TEST_F(VolumePopupTest, EachKeyAndAChannelPressSendTheVolumeWhereTheActionEnds) {
  ShowPopup(FALSE, 50);
  CPoint below = ThumbCentre();
  below.y += 25;
  // One page is 20 steps, so the position goes from 50 to 70 and the volume from 50 to 30.
  Headless().Click(below, plat::MouseButton::Left);  // a page down the slider: quieter
  PumpPending();
  EXPECT_EQ(Volumes(), (std::vector<WPARAM>{30}));
  // The keys below go to the focused window, so without the focus on the slider the rest of the
  // test would mean nothing.
  ASSERT_EQ(::GetFocus(), Slider());

  const struct {
    UINT key;
    WPARAM volume;
  } cases[] = {{VK_UP, 31}, {VK_DOWN, 30}, {VK_PRIOR, 50}, {VK_NEXT, 30}, {VK_HOME, 100}, {VK_END, 0}, {VK_END, 0}};
  // Each row starts from the volume the row before it left: 30, then 31, 30, 50, 30, 100, 0. The
  // second VK_END changes nothing, yet it still has to send its 0.
  for (const auto& c : cases) {
    m_control.m_received.clear();
    Headless().Key(c.key);
    PumpPending();
    EXPECT_EQ(Volumes(), (std::vector<WPARAM>{c.volume})) << "key " << c.key;
  }
  EXPECT_EQ(m_popup.GetVolume(), 0);
}

TEST_F(VolumePopupTest, MuteTogglesWithTheSliderEnabledExactlyWhenNotMuted) {
  ShowPopup(TRUE, 40);
  EXPECT_EQ(::SendMessageA(Mute(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(::IsWindowEnabled(Slider()));
  WriteSnapshot(m_popup.GetSafeHwnd(), "volume_muted");

  // The disabled slider takes no drag.
  CPoint start = ThumbCentre();
  Headless().MoveMouse(start);
  Headless().Press(plat::MouseButton::Left);
  Headless().MoveMouse(CPoint(start.x, start.y - 30));
  Headless().Release(plat::MouseButton::Left);
  PumpPending();
  EXPECT_TRUE(m_control.m_received.empty());
  // Volume 40 put the slider at 60, and the drag has to leave it there.
  EXPECT_EQ(SliderPosition(), 60);

  const struct {
    WPARAM mute;
    bool sliderEnabled;
  } clicks[] = {{0, true}, {1, false}, {0, true}};
  // The popup starts muted, so the first click unmutes. Each click must send exactly one message,
  // whose wParam is the new mute state.
  for (const auto& click : clicks) {
    m_control.m_received.clear();
    ClickOn(Mute());
    PumpPending();
    EXPECT_EQ(m_control.m_received, (std::vector<Received>{{WM_CTL_SETMUTE, click.mute, 0}}));
    EXPECT_EQ(::IsWindowEnabled(Slider()) != FALSE, click.sliderEnabled);
    EXPECT_EQ(m_popup.GetMute(), static_cast<BOOL>(click.mute));
  }
  // The last click left the popup unmuted, so both setter calls below really change the state.
  m_control.m_received.clear();
  m_popup.SetMute(TRUE);
  EXPECT_FALSE(::IsWindowEnabled(Slider()));
  m_popup.SetMute(FALSE);
  EXPECT_TRUE(::IsWindowEnabled(Slider()));
  EXPECT_TRUE(m_control.m_received.empty()) << "the setters send nothing";
}

TEST_F(VolumePopupTest, AClickOutsideHidesItAndShowingAgainReloadsTheControlsSettings) {
  ShowPopup(FALSE, 80);
  ASSERT_TRUE(m_popup.IsWindowVisible());
  // The control covers (100, 100) to (500, 400), so this point is on it and far from the popup's
  // corner at (460, 300).
  Headless().Click(CPoint(150, 150), plat::MouseButton::Left);  // on the control, clear of the popup
  PumpPending();
  EXPECT_FALSE(m_popup.IsWindowVisible());
  // The popup is only hidden, not destroyed, which lets the second ShowPopup reuse the same
  // window.
  EXPECT_TRUE(::IsWindow(m_popup.GetSafeHwnd()));
  EXPECT_TRUE(m_control.m_received.empty());

  ShowPopup(TRUE, 20);
  EXPECT_TRUE(m_popup.IsWindowVisible());
  EXPECT_EQ(SliderPosition(), 80);
  EXPECT_EQ(::SendMessageA(Mute(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(::IsWindowEnabled(Slider()));
}

using VolumePopupWithoutControl = WatchedTest;

// With a null control there is nobody to notify, but the popup must still update its own volume,
// mute state and slider.
TEST_F(VolumePopupWithoutControl, StillFollowsTheUsersInput) {
  CVolDlg popup(nullptr);
  ASSERT_TRUE(popup.Create(IDD_VOLDLG, nullptr));
  // Starting at 50 makes sure that the 100 read later comes from the Home key.
  popup.SetVolume(50);
  popup.SetWindowPos(&CWnd::wndTop, 300, 300, 0, 0, SWP_NOSIZE);
  popup.ShowWindow(SW_SHOW);
  PumpPending();
  HWND slider = ::GetDlgItem(popup.GetSafeHwnd(), IDC_SLIDER_VOLUME);
  ::SetFocus(slider);
  Headless().Key(VK_HOME);
  PumpPending();
  EXPECT_EQ(popup.GetVolume(), 100);
  ClickOn(::GetDlgItem(popup.GetSafeHwnd(), IDC_CHECK_MUTE));
  PumpPending();
  EXPECT_TRUE(popup.GetMute());
  EXPECT_FALSE(::IsWindowEnabled(slider));
  popup.DestroyWindow();
}

}  // namespace
}  // namespace dialogtest
