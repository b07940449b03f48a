// The engine's notifications as the host sees them: status texts, the time text, the bar's
// buffering, seeks while paused, the play tick, repeats and ends, reconnection and stream
// switches.
#include <cstring>

#include "control/ControlFixture.h"
#include "platform/core/Clock.h"
#include "player/PlayerTypes.h"

namespace {

using controltest::ControlTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::GraphCall;

// The top bit is set, which marks an HRESULT as a failure; it also puts the literal outside the
// signed range, hence the cast.
constexpr HRESULT kFailed = static_cast<HRESULT>(0x80004005);

// The limit is tested from both sides: at 30 characters the status shows the bare name, at 31 it
// puts ".../" in front of it. MediaName must give the name without that prefix in both cases.
TEST_F(ControlTest, ANameLongerThan30IsShortenedInTheStatusButNotInMediaName) {
  Create();
  const struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"A_CLIP_NAMED_WITH_30_CHARS.MPG", ""},
      {"A_CLIP_NAMED_WITH_31_CHARS_.MPG", ".../"},
  };
  for (const Case& c : cases) {
    // Guards the table itself: a row that expects the prefix must have 31 characters and the other
    // 30, so editing a name cannot quietly move the test off the limit.
    ASSERT_EQ(std::strlen(c.name), c.shown[0] ? 31u : 30u);
    EXPECT_EQ(CallLong("Open", {CComVariant(std::string("C:\\MEDIA\\").append(c.name).c_str())}), 1);
    EXPECT_THAT(Events(), Contains(std::string("StatusChange(") + c.shown + c.name + " is Opening)")) << c.name;
    EXPECT_EQ(GetText("MediaName"), c.name);
  }
}

// All rows run on one open clip, so the state a row leaves carries over to the next. Whole event
// lists are compared, so an extra event fails as surely as a missing one, and an empty list means
// that nothing may fire.
TEST_F(ControlTest, StatusTextsFollowTheNotifications) {
  Create();
  // The query part must not reach the status texts, which name the clip just CLIP.MPG.
  OpenClip("C:\\MEDIA\\CLIP.MPG?START=5");
  struct Case {
    int code;
    LONG value;
    std::vector<std::string> events;
  } const cases[] = {
      {PN_BUFFERING, 0, {"StatusChange(CLIP.MPG is Buffering)"}},
      {PN_BUFFERING, PLAYER_PLAYING, {"StatusChange(CLIP.MPG is Playing  00:00:00/00:00:30)"}},
      {PN_TICK, 0, {"StatusChange(CLIP.MPG is Playing  00:00:00/00:00:30)"}},
      {PN_REPEAT, 1, {"Repeat(TRUE)"}},
      {PN_REPEATCOUNT, 2, {"RepeatCount(2)", "StatusChange(CLIP.MPG is Playing  00:00:00/00:00:30)"}},
      {PN_SLIDER, 0, {}},
      {PN_ANIMATIONSTOP, 0, {}},
      {99, 0, {}},
  };
  for (const Case& c : cases) {
    Notify(c.code, c.value);
    EXPECT_EQ(Events(), c.events) << "code " << c.code;
  }
}

TEST_F(ControlTest, TheTimeTextShowsHoursMinutesAndSeconds) {
  Create();
  // 3 * 3600 + 2 * 60 + 1 = 10921 seconds, which the status has to show as 03:02:01.
  OpenClip("C:\\MEDIA\\CLIP.MPG", 3 * 3600 + 2 * 60 + 1);
  plat::GraphAnswer at;
  // The fraction is dropped, not rounded: 65.9 seconds reads 00:01:05, whereas rounding would give
  // 00:01:06.
  at.time = 65.9;
  m_script->SetDefault(GraphCall::get_CurrentPosition, at);
  Notify(PN_TICK);
  EXPECT_THAT(Events(), ElementsAre("StatusChange(CLIP.MPG is Playing  00:01:05/03:02:01)"));
}

TEST_F(ControlTest, ALiveMediumShowsTheLiveMarkAndAnUnknownDuration) {
  Create();
  // Must be queued before Open, since the "<Live>" status is expected among the events of opening.
  // The failed duration query is what makes the medium live here, and GetDuration then answers -1.
  m_script->Queue(GraphCall::get_Duration, kFailed);
  EXPECT_EQ(CallLong("Open", {CComVariant("C:\\MEDIA\\LIVE.MPG")}), 1);
  EXPECT_THAT(Events(), Contains("StatusChange(LIVE.MPG is Playing  <Live>)"));
  EXPECT_EQ(Call("GetDuration").dblVal, -1.0);
}

TEST_F(ControlTest, ASeekWhilePausedReportsSeekingThenPaused) {
  Create();
  OpenClip();
  EXPECT_EQ(CallLong("Pause"), 0);
  EXPECT_THAT(Events(), ElementsAre("Pause()", "StatusChange(CLIP.MPG is Paused)"));
  EXPECT_EQ(CallLong("SetPos", {CComVariant(12.0)}), 0);
  // A seek does not resume playback: after the passing "Seeking" text the status has to return to
  // "Paused".
  EXPECT_THAT(Events(), ElementsAre("SetPos(12)", "StatusChange(CLIP.MPG is Seeking)",
                                    "StatusChange(CLIP.MPG is Paused)"));
  EXPECT_EQ(Ctrl().GetControlBar().GetPosition(), 12);
}

TEST_F(ControlTest, EachTickReportsTheTimeAndTheEndFinishesOrRepeats) {
  Create();
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  plat::GraphAnswer at;
  // One second short of the clip's 30, so the first tick reports the time without ending the clip.
  at.time = 29;
  m_script->SetDefault(GraphCall::get_CurrentPosition, at);
  Tick(1);
  EXPECT_THAT(Events(), ElementsAre("StatusChange(CLIP.MPG is Playing  00:00:29/00:00:30)"));
  Put("Repeat", CComVariant(true));
  EXPECT_THAT(Events(), ElementsAre("Repeat(TRUE)"));
  // Seeks to the clip's full length so that the next tick meets the end. The bare Events() call
  // after it discards what the seek fired, leaving only the tick's events to check.
  Call("SetPos", {CComVariant(30.0)});
  Events();
  Tick(1);
  EXPECT_THAT(Events(), Contains("RepeatCount(1)"));
  Put("Repeat", CComVariant(false));
  Call("SetPos", {CComVariant(30.0)});
  Events();
  Tick(1);
  EXPECT_THAT(Events(), Contains("Finished()"));
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_STOPPED);
}

// The graph's report of the end runs the tick's end-of-media step at once: what the next tick
// would have fired comes now, in the same order, without the clock moving, and the tick that
// follows does not end the clip a second time.
TEST_F(ControlTest, TheGraphsEndOfAClipFinishesOrRepeatsWithoutWaitingForTheTick) {
  // Each row gives the exact event order, the player state afterwards and the one event that would
  // betray a second handling of the same end.
  const struct Case {
    bool repeat;
    std::vector<std::string> events;
    int state;
    const char* again;  // what the next tick must not fire
  } cases[] = {
      {false, {"Stop()", "StatusChange(CLIP.MPG is Stopped)", "Finished()", "StatusChange(CLIP.MPG is Finished)"},
       PLAYER_STOPPED, "Finished()"},
      {true, {"SetPos(0)", "StatusChange(CLIP.MPG is Seeking)", "RepeatCount(1)",
              "StatusChange(CLIP.MPG is Playing  00:00:00/00:00:30)"},
       PLAYER_PLAYING, "RepeatCount(2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeat ? "repeat" : "no repeat");
    // A new control for each row, destroyed at the end of the loop, so no repeat count or player
    // state leaks from one row into the next.
    Create();
    OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
    Put("Repeat", CComVariant(c.repeat));
    // Events and graph calls from opening and from setting Repeat are dropped here, because the
    // checks below compare complete lists.
    Events();
    ClearLogs();
    // Only Pump runs between the two clock readings, so equal values show that the end was handled
    // without any tick.
    const DWORD before = GetTickCount();
    ASSERT_TRUE(m_script->RaiseEvent({EC_COMPLETE, 0, 0}));
    Pump();
    EXPECT_EQ(GetTickCount(), before) << "the end waited for the clock";
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), c.state);
    if (c.repeat) {
      EXPECT_THAT(CallsOf(GraphCall::put_CurrentPosition), ElementsAre("put_CurrentPosition(0)"));
    }
    Tick(1);
    EXPECT_THAT(Events(), ::testing::Not(Contains(c.again)));
    Destroy();
  }
}

// After Close the pause notification still fires Pause(), but there is no clip left to name, so no
// StatusChange may follow. Close's own events are drained first.
TEST_F(ControlTest, NotificationsAfterCloseReportNoStatus) {
  Create();
  OpenClip();
  Call("Close");
  Events();
  Notify(PN_PAUSED);
  EXPECT_THAT(Events(), ElementsAre("Pause()"));
}

TEST_F(ControlTest, AReconnectionResumesAtTheLastPositionWithoutCloseOrStop) {
  Create();
  OpenClip();
  plat::GraphAnswer at;
  at.time = 12;
  m_script->SetDefault(GraphCall::get_CurrentPosition, at);
  // The tick lets the player take note of position 12 before the connection is renewed. Clearing
  // the logs afterwards ensures that the seek to 12 found below comes from the reconnection.
  Tick(1);
  ClearLogs();
  Notify(PN_RECONNECTED);
  const std::vector<std::string> events = Events();
  EXPECT_THAT(events, ::testing::Not(Contains("Close()")));
  EXPECT_THAT(events, ::testing::Not(Contains("Stop()")));
  EXPECT_THAT(events, Contains("Open(CLIP.MPG)"));
  EXPECT_THAT(CallsOf(GraphCall::put_CurrentPosition), Contains("put_CurrentPosition(12)"));
  EXPECT_EQ(GetText("MediaURL"), "C:\\MEDIA\\CLIP.MPG");
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING);
}

TEST_F(ControlTest, AStreamSwitchReturnsToTheRecordedPosition) {
  Create();
  OpenClip();
  plat::GraphAnswer at;
  at.time = 7;
  m_script->SetDefault(GraphCall::get_CurrentPosition, at);
  Tick(1);
  ClearLogs();
  // The two notifications form a pair, value 0 and then value 1, and together they may seek just
  // once, to the 7 seconds seen by the last tick.
  Notify(PN_STREAMSWITCH, 0);
  Notify(PN_STREAMSWITCH, 1);
  EXPECT_THAT(CallsOf(GraphCall::put_CurrentPosition), ElementsAre("put_CurrentPosition(7)"));
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING);
}

}  // namespace
