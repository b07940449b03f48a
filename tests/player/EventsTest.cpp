// The graph's events as the engine handles them: drained whole on one notify message, each
// freed, and turned into state changes or notifications.
#include "player/PlayerFixture.h"

#include "platform/com/HResult.h"
#include "platform/ui/MessageApi.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::GraphCall;
using plat::GraphEvent;
using namespace playertest;

using EventsTest = PlayerTest;

TEST_F(EventsTest, SeveralQueuedEventsAreHandledInOrderAndEachFreed) {
  OpenPlaying();
  // Four events give three notes, because the buffer level is freed without being reported.
  for (const GraphEvent& event : std::vector<GraphEvent>{
           {EC_BUFFERING_DATA, 1, 0}, {EC_BUFFER_LEVEL, 5, 0}, {EC_BUFFERING_DATA, 0, 0}, {EC_FULLSCREEN_LOST, 0, 0}})
    ASSERT_TRUE(m_script->RaiseEvent(event));
  // The first notify message drains them all; the later ones find the queue empty.
  MSG message;
  // One message is taken by hand instead of with PumpPending, which would hide whether a single
  // notify handles the whole queue.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&message);
  // The start of buffering is reported with 0 and its end with the state playback returns to.
  EXPECT_THAT(m_parent.notes,
              ElementsAre(N(PN_BUFFERING, 0), N(PN_BUFFERING, PLAYER_PLAYING), N(PN_FULLSCREENLOST)));
  // Each free must repeat the event's own code and both parameters, in queue order: 17 and 18 are
  // the buffering and fullscreen events, 32771 the buffer level.
  EXPECT_THAT(CallsOf(GraphCall::FreeEventParams),
              ElementsAre("FreeEventParams(17, 1, 0)", "FreeEventParams(32771, 5, 0)", "FreeEventParams(17, 0, 0)",
                          "FreeEventParams(18, 0, 0)"));
  PumpPending();
  EXPECT_EQ(m_parent.notes.size(), 3u);
}

TEST_F(EventsTest, TheSourceHoldsAndReleasesPlayback) {
  OpenPlaying();
  // Parameter 1 holds and 0 releases. The engine changes its own state and notifies as for a
  // user's pause.
  Raise({{EC_CHANGE_STATE, 1, 0}});
  EXPECT_EQ(m_player->GetState(), PLAYER_PAUSED);
  Raise({{EC_CHANGE_STATE, 0, 0}});
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_PAUSED), N(PN_PLAYING)));
  // The graph itself is never asked to pause for a hold.
  EXPECT_THAT(CallsOf(GraphCall::Pause), IsEmpty());
}

TEST_F(EventsTest, CompletionOfAFileMarksTheEndAndSaysNothing) {
  OpenPlaying();
  // Reaching the end only sets a flag and the state stays at playing; stopping and PN_FINISHED
  // come from HandleEndOfMedia, which the owner calls.
  Raise({{EC_COMPLETE, 0, 0}});
  EXPECT_TRUE(m_player->IsAtEnd());
  EXPECT_THAT(m_parent.notes, IsEmpty());
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

TEST_F(EventsTest, CompletionOfALiveStreamIsAnErrorAndCloses) {
  // The IJL marker makes the medium live, and for a live stream running out counts as a failure.
  Open("IJL://HOST/LIVE");
  ASSERT_TRUE(m_player->Play());
  ClearLogs();
  // Both events are queued before the first is handled. A PN_FULLSCREENLOST among the notes would
  // mean the loop went on after the close.
  Raise({{EC_COMPLETE, 0, 0}, {EC_FULLSCREEN_LOST, 0, 0}});
  // The close takes the rest of the queue with the graph.
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_ERROR, 1), N(PN_STOPPED, 1), N(PN_CLOSED)));
  EXPECT_STREQ(m_player->GetErrorText(), "Internal Error 0");
  EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
}

TEST_F(EventsTest, AbortsCloseWithOrWithoutAMessage) {
  OpenPlaying();
  Raise({{EC_USERABORT, static_cast<LONG_PTR>(VFW_E_TIMEOUT), 6}});
  // The error comes before the stop and the close, so the parent hears the reason first.
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_ERROR, 0), N(PN_STOPPED, 1), N(PN_CLOSED)));
  EXPECT_STREQ(m_player->GetErrorText(), "Player disconnected");
  EXPECT_EQ(m_player->GetErrorCode(), 6);

  // The abort closed the medium, so the second case needs a new graph. Opening also clears the
  // notes of the first.
  OpenPlaying();
  Raise({{EC_ERRORABORT, static_cast<LONG_PTR>(E_FAIL), 0}});
  // This abort closes in the same order but sends no PN_ERROR.
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_STOPPED, 1), N(PN_CLOSED)));
  EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
}

TEST_F(EventsTest, ASliderEventIsReportedWithTheNextPlay) {
  Open();
  // The event arrives while stopped and is only remembered. Its 0 goes out after PN_PLAYING, where
  // a play without such an event reports PN_SLIDER with 1.
  Raise({{EC_SLIDER, 0, 0}});
  EXPECT_THAT(m_parent.notes, IsEmpty());
  ASSERT_TRUE(m_player->Play());
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_PLAYING), N(PN_SLIDER, 0)));
}

TEST_F(EventsTest, AStreamSwitchHoldsBackCompletion) {
  OpenPlaying();
  // Parameter 0 begins the switch, so the completion behind it in the same batch is dropped and
  // does not mark the end.
  Raise({{EC_MPEG_CONNECTION, 0, 0}, {EC_COMPLETE, 0, 0}});
  EXPECT_TRUE(m_player->IsStreamSwitching());
  EXPECT_FALSE(m_player->IsAtEnd());
  // A parameter of 3 ends the switch. Order matters within the batch: the completion counts
  // because the switch is over by the time it is handled.
  Raise({{EC_MPEG_CONNECTION, 3, 0}, {EC_COMPLETE, 0, 0}});
  EXPECT_FALSE(m_player->IsStreamSwitching());
  EXPECT_TRUE(m_player->IsAtEnd());
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_STREAMSWITCH, 0), N(PN_STREAMSWITCH, 3)));
}

TEST_F(EventsTest, AnimationReconnectionAndIgnoredEvents) {
  OpenPlaying();
  // Of seven events only the reconnection and the final animation state are reported. That last 0
  // sends PN_ANIMATIONSTOP, yet the animation still reads as wanted afterwards.
  Raise({{EC_ANIMATION_STATE, 1, 0}, {EC_ASF_RECONNECTED, 0, 0}, {EC_STREAM_ERROR_STOPPED, 0, 0},
         {EC_STREAM_ERROR_STILLPLAYING, 0, 0}, {EC_UNDOCUMENTED, 0, 0}, {0x4242, 0, 0},
         {EC_ANIMATION_STATE, 0, 0}});
  EXPECT_TRUE(m_player->IsAnimationWanted());
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_RECONNECTED), N(PN_ANIMATIONSTOP)));
  // Ignored and unknown events, 0x4242 among them, must be freed as well.
  EXPECT_EQ(CallsOf(GraphCall::FreeEventParams).size(), 7u);
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

TEST_F(EventsTest, EventsOfAReleasedGraphAreLost) {
  OpenPlaying();
  // Raised without pumping, so its notify message is still waiting when the graph goes away.
  ASSERT_TRUE(m_script->RaiseEvent({EC_FULLSCREEN_LOST, 0, 0}));
  m_player->CloseMedia();
  ClearLogs();
  PumpPending();
  // The direct call covers a notify that arrives with no graph to ask.
  m_player->OnGraphNotify();
  EXPECT_THAT(m_parent.notes, IsEmpty());
}

}  // namespace
