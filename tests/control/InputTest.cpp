// The user's side: the seek thumb with its clamp and its single pause, the volume and mute
// keys and messages, the transport keys, and the context menu's enabled and checked items.
#include "control/ControlFixture.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "player/PlayerTypes.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/gdi/Surface.h"
#include "resources/Resource.h"
#include "support/UserInput.h"
#include "widgets/VolumeMessages.h"

namespace {

using controltest::ControlTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::GraphCall;

// What an update handler did to one item.
class RecordingCmdUI : public CCmdUI {
 public:
  // Both overrides only note the value and touch no menu, so an item can be queried without one. A
  // field still at -1 means the handler never made that call.
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  void SetCheck(int check) override { checked = check; }
  int enabled = -1;  // -1: untouched
  int checked = -1;
};

class InputTest : public ControlTest {
 protected:
  // The message is handled before SendMessage returns; the Pump then takes what it posted.
  void Send(UINT message, WPARAM wParam = 0) {
    ::SendMessageA(Window(), message, wParam, 0);
    Pump();
  }
  void Key(UINT key) { Send(WM_KEYDOWN, key); }
  // "E" enabled or "-" grey, then "x" checked, "o" unchecked or " " untouched.
  std::string Item(UINT id) {
    RecordingCmdUI update;
    update.m_nID = id;
    // Sends the item through the control's own update handlers, as an opening menu would. If none
    // of them sets the enabled state, the item starts with "?".
    update.DoUpdate(Window());
    std::string item = update.enabled == 1 ? "E" : update.enabled == 0 ? "-" : "?";
    item += update.checked == 1 ? "x" : update.checked == 0 ? "o" : " ";
    return item;
  }
  std::vector<std::string> Menu() {
    std::vector<std::string> items;
    // The expected lists rely on this order: six commands, then three karaoke channels, then three
    // audio channels.
    for (UINT id : {ID_PLAY, ID_PAUSE, ID_STOP, ID_REPEAT, ID_STRETCH_VIDEO, ID_FULLSCREEN, ID_KARAOKE_FIRST,
                    ID_KARAOKE_SECOND, ID_KARAOKE_BOTH, ID_AUDIO_LEFT, ID_AUDIO_RIGHT, ID_AUDIO_STEREO})
      items.push_back(Item(id));
    return items;
  }
};

TEST_F(InputTest, ReleasingTheThumbSeeksInsideTheSelection) {
  Create();
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  Put("SelectionStart", CComVariant(10.0));
  Put("SelectionEnd", CComVariant(20.0));
  struct Case {
    LONG thumb;
    const char* seek;
  } const cases[] = {{5, "put_CurrentPosition(10)"}, {15, "put_CurrentPosition(15)"}, {20, "put_CurrentPosition(20)"}};
  for (const Case& c : cases) {
    ClearLogs();
    // Moves the thumb without a seek. The message that follows carries no position, so the control
    // takes it from the bar.
    Ctrl().GetControlBar().SetPosition(c.thumb);
    Send(WM_CTL_SEEK);
    EXPECT_THAT(CallsOf(GraphCall::put_CurrentPosition), ElementsAre(c.seek)) << c.thumb;
  }
}

TEST_F(InputTest, DraggingWhilePlayingPausesOnceAndResumesOnRelease) {
  Create();
  OpenClip();
  // Sends the positions 5, 6 and 7; only the first may pause the graph, and none may start it
  // again.
  for (int i = 0; i < 3; ++i) Send(WM_CTL_SEEKTRACK, 5 + i);
  EXPECT_THAT(CallsOf(GraphCall::Pause), ::testing::SizeIs(1));
  EXPECT_THAT(CallsOf(GraphCall::Run), IsEmpty());
  Ctrl().GetControlBar().SetPosition(8);
  Send(WM_CTL_SEEK);
  EXPECT_THAT(CallsOf(GraphCall::Run), ::testing::SizeIs(1));
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING);
}

// Every release of the thumb ends the pause its press began, also when the bar asks for no
// seek because the thumb is where the last seek went; a drag begun while paused stays paused.
TEST_F(InputTest, EveryReleaseOfTheThumbResumesWhatTheDragPaused) {
  Create();
  OpenClip();
  CMediaControlBar& bar = Ctrl().GetControlBar();
  const HWND barWindow = bar.GetSafeHwnd();
  const CRect seek = bar.GetItemRect(BarItemSeek);
  const CPoint middle(seek.left + seek.Width() / 2, 8);
  const CPoint quarter(seek.left + seek.Width() / 4, 8);
  const CPoint time = bar.GetItemRect(BarItemTime).CenterPoint();
  const struct Case {
    const char* what;
    std::vector<CPoint> path;  // the press, the moves, the release
    bool pausedBefore;
  } cases[] = {
      {"a click on a new second", {middle, middle}, false},
      {"a click on the last-sought second", {middle, middle}, false},
      {"a drag released where it started", {middle, quarter, middle}, false},
      {"a drag released over the time display", {quarter, time}, false},
      {"a click on the last-sought second while paused", {middle, middle, middle}, true},
  };
  for (const Case& c : cases) {
    if (c.pausedBefore) Call("Pause");
    ClearLogs();
    auto at = [](CPoint p) { return static_cast<LPARAM>(MAKELPARAM(p.x, p.y)); };
    ::SendMessageA(barWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(c.path.front()));
    for (const CPoint& p : c.path) ::SendMessageA(barWindow, WM_MOUSEMOVE, MK_LBUTTON, at(p));
    ::SendMessageA(barWindow, WM_LBUTTONUP, 0, at(c.path.back()));
    Pump();
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), c.pausedBefore ? PLAYER_PAUSED : PLAYER_PLAYING) << c.what;
    EXPECT_THAT(CallsOf(GraphCall::Pause), ::testing::SizeIs(c.pausedBefore ? 0 : 1)) << c.what;
  }
}

TEST_F(InputTest, DraggingWhilePausedStaysPaused) {
  Create();
  OpenClip();
  Call("Pause");
  // Drops the log of the explicit pause, so what follows belongs to the drag.
  ClearLogs();
  Send(WM_CTL_SEEKTRACK, 3);
  Send(WM_CTL_SEEK);
  EXPECT_THAT(CallsOf(GraphCall::Run), IsEmpty());
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PAUSED);
}

TEST_F(InputTest, VolumeKeysStepByTenWithinTheRange) {
  Create();
  OpenClip();
  struct Case {
    long from;
    UINT key;
    long to;
  } const cases[] = {{95, VK_UP, 100}, {5, VK_DOWN, 0}, {50, VK_UP, 60}, {50, VK_DOWN, 40}, {100, VK_UP, 100}};
  for (const Case& c : cases) {
    Put("Volume", CComVariant(c.from));
    Key(c.key);
    EXPECT_EQ(Get("Volume").lVal, c.to) << c.from;
  }
}

TEST_F(InputTest, MuteSilencesAndVolumeMakesItAudibleAgain) {
  Create();
  OpenClip();
  // The bar's volume button wears a red cross while the control is muted.
  auto crossed = [this] {
    Pump();
    const std::shared_ptr<plat::Surface> shown = jovtest::Headless().Snapshot(m_host);
    CRect button = Ctrl().GetControlBar().GetItemRect(BarItemVolume);
    button.OffsetRect(0, 300);  // the bar is the control's bottom 16 rows
    int red = 0;
    for (int y = button.top; shown && y < button.bottom; ++y)
      for (int x = button.left; x < button.right; ++x) red += shown->PixelAt(x, y) == RGB(255, 0, 0) ? 1 : 0;
    return red > 0;
  };
  EXPECT_FALSE(crossed());
  Key('M');
  EXPECT_TRUE(crossed());
  const std::vector<std::string> muted = CallsOf(GraphCall::put_Volume);
  ASSERT_FALSE(muted.empty());
  ClearLogs();
  Send(WM_CTL_SETMUTE, 0);
  EXPECT_FALSE(crossed());
  const std::vector<std::string> unmuted = CallsOf(GraphCall::put_Volume);
  ASSERT_FALSE(unmuted.empty());
  EXPECT_NE(muted.back(), unmuted.back());
  Key(VK_SUBTRACT);
  ClearLogs();
  Send(WM_CTL_SETVOLUME, 50);
  EXPECT_EQ(CallsOf(GraphCall::put_Volume), unmuted) << "the volume is set although the control stays muted";
  ClearLogs();
  Key('M');
  EXPECT_EQ(CallsOf(GraphCall::put_Volume), unmuted) << "the second M unmutes";
}

// Each play hands the control's volume to the graph (a new medium's graph starts at full
// volume), except while the control is muted.
TEST_F(InputTest, PlayAppliesTheVolumeUnlessMuted) {
  Create({{"Volume", CComVariant(30L)}});
  OpenClip();
  Call("Stop");
  ClearLogs();
  Call("Play");
  const std::vector<std::string> played = CallsOf(GraphCall::put_Volume);
  ASSERT_EQ(played.size(), 1u);
  ClearLogs();
  Send(WM_CTL_SETVOLUME, 30);
  EXPECT_EQ(CallsOf(GraphCall::put_Volume), played) << "the volume of 30";
  Send(WM_CTL_SETMUTE, 1);
  Call("Stop");
  ClearLogs();
  Call("Play");
  EXPECT_THAT(CallsOf(GraphCall::put_Volume), IsEmpty()) << "muted, the graph stays silent";
}

TEST_F(InputTest, SpaceTogglesAndEscapeOrPeriodStops) {
  Create();
  OpenClip();
  for (UINT stopKey : {VK_ESCAPE, VK_OEM_PERIOD}) {
    Key(VK_SPACE);
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PAUSED) << stopKey;
    Key(VK_SPACE);
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING) << stopKey;
    Key(stopKey);
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_STOPPED) << stopKey;
    Key(VK_SPACE);
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING) << stopKey;
  }
}

TEST_F(InputTest, MenuItemsFollowTheMedium) {
  Create();
  // Everything is grey, yet the check marks already show the defaults: both karaoke channels and
  // stereo.
  EXPECT_THAT(Menu(), ElementsAre("- ", "- ", "- ", "- ", "- ", "- ", "-o", "-o", "-x", "-o", "-o", "-x"))
      << "nothing open";
  OpenClip();
  // Play is grey because the clip is already playing.
  EXPECT_THAT(Menu(), ElementsAre("- ", "E ", "E ", "E ", "E ", "E ", "Eo", "Eo", "Ex", "Eo", "Eo", "Ex"))
      << "a file playing";
  Send(WM_COMMAND, ID_KARAOKE_FIRST);
  EXPECT_EQ(Get("KaraokeTrack").lVal, 1);
  EXPECT_EQ(Item(ID_KARAOKE_FIRST), "Ex");
  Call("Close");
  // A duration query that fails makes the medium count as live, for which Stop and Repeat are
  // grey.
  m_script->Queue(GraphCall::get_Duration, static_cast<HRESULT>(0x80004005));
  EXPECT_EQ(CallLong("Open", {CComVariant("C:\\MEDIA\\LIVE.MPG")}), 1);
  EXPECT_EQ(Get("KaraokeTrack").lVal, 0) << "every open returns the karaoke channel to both";
  EXPECT_THAT(Menu(), ElementsAre("- ", "E ", "- ", "- ", "E ", "E ", "Eo", "Eo", "Ex", "Eo", "Eo", "Ex"))
      << "a live medium playing";
}

TEST_F(InputTest, TogglesInvertTheirProperties) {
  Create();
  OpenClip();
  Send(WM_COMMAND, ID_REPEAT);
  EXPECT_EQ(GetText("Repeat"), "TRUE");
  EXPECT_THAT(Events(), ElementsAre("Repeat(TRUE)"));
  Send(WM_COMMAND, ID_STRETCH_VIDEO);
  EXPECT_EQ(GetText("StretchVideo"), "TRUE");
  // Sent twice to see the toggle go both ways.
  Send(WM_COMMAND, ID_STRETCH_VIDEO);
  EXPECT_EQ(GetText("StretchVideo"), "FALSE");
}

TEST_F(InputTest, AClickOnThePictureFiresScreenClickOnlyWithMedia) {
  Create();
  Send(WM_LBUTTONDOWN);
  EXPECT_THAT(Events(), IsEmpty());
  OpenClip();
  Send(WM_LBUTTONDOWN);
  EXPECT_THAT(Events(), ElementsAre("ScreenClick()"));
  // With the context menu off, a right click counts as a click on the picture as well.
  Put("EnableContextMenu", CComVariant(false));
  Send(WM_RBUTTONDOWN);
  EXPECT_THAT(Events(), ElementsAre("ScreenClick()"));
}

}  // namespace
