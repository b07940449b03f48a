// Play, pause and stop through the player states, seeking against the selection and the
// duration, repeat and the end of the medium, and the volume's logarithm.
#include <cmath>
#include <limits>

#include "player/PlayerFixture.h"

#include "platform/com/HResult.h"
#include "player/RefTime.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using plat::GraphAnswer;
using plat::GraphCall;
using namespace playertest;

class TransportTest : public PlayerTest {
 protected:
  // Puts a freshly opened medium into `state`.
  void Reach(int state) {
    // PLAYER_NONE here means a graph without a medium, so the refusals in this state come from the
    // state and not from a missing graph.
    if (state == PLAYER_NONE) {
      ASSERT_TRUE(m_player->CreateGraph());
      ClearLogs();
      return;
    }
    Open();
    // A pause is reached through Play, because a stopped player refuses Pause.
    if (state == PLAYER_PLAYING || state == PLAYER_PAUSED) {
      ASSERT_TRUE(m_player->Play());
    }
    if (state == PLAYER_PAUSED) {
      ASSERT_TRUE(m_player->Pause());
    }
    // Clearing here leaves the caller with just the notes and graph calls of the operation it
    // tests.
    ClearLogs();
  }
};

TEST_F(TransportTest, EachOperationMovesTheStateOrIsRefusedSilently) {
  enum Op { Play, Pause, Stop, StopGraph };
  struct Row {
    int from;
    Op op;
    BOOL result;
    int to;
    std::vector<Note> notes;
  };
  // Each of the four states meets each of the four operations. Stop and StopGraph both end in
  // PLAYER_STOPPED and differ in the value of PN_STOPPED, which is 0 for Stop and 1 for StopGraph.
  // Play announces the slider along with the new state, also when it resumes from a pause.
  const Row rows[] = {
      {PLAYER_NONE, Play, FALSE, PLAYER_NONE, {}},
      {PLAYER_NONE, Pause, FALSE, PLAYER_NONE, {}},
      {PLAYER_NONE, Stop, FALSE, PLAYER_NONE, {}},
      {PLAYER_NONE, StopGraph, FALSE, PLAYER_NONE, {}},
      {PLAYER_STOPPED, Play, TRUE, PLAYER_PLAYING, {N(PN_PLAYING), N(PN_SLIDER, 1)}},
      {PLAYER_STOPPED, Pause, FALSE, PLAYER_STOPPED, {}},
      {PLAYER_STOPPED, Stop, FALSE, PLAYER_STOPPED, {}},
      {PLAYER_STOPPED, StopGraph, FALSE, PLAYER_STOPPED, {}},
      {PLAYER_PLAYING, Play, FALSE, PLAYER_PLAYING, {}},
      {PLAYER_PLAYING, Pause, TRUE, PLAYER_PAUSED, {N(PN_PAUSED)}},
      {PLAYER_PLAYING, Stop, TRUE, PLAYER_STOPPED, {N(PN_STOPPED, 0)}},
      {PLAYER_PLAYING, StopGraph, TRUE, PLAYER_STOPPED, {N(PN_STOPPED, 1)}},
      {PLAYER_PAUSED, Play, TRUE, PLAYER_PLAYING, {N(PN_PLAYING), N(PN_SLIDER, 1)}},
      {PLAYER_PAUSED, Pause, FALSE, PLAYER_PAUSED, {}},
      {PLAYER_PAUSED, Stop, TRUE, PLAYER_STOPPED, {N(PN_STOPPED, 0)}},
      {PLAYER_PAUSED, StopGraph, TRUE, PLAYER_STOPPED, {N(PN_STOPPED, 1)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "from " << row.from << " op " << row.op);
    Reach(row.from);
    BOOL result = FALSE;
    switch (row.op) {
      case Play: result = m_player->Play(); break;
      case Pause: result = m_player->Pause(); break;
      case Stop: result = m_player->Stop(); break;
      case StopGraph: result = m_player->StopGraph(); break;
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(m_player->GetState(), row.to);
    EXPECT_THAT(m_parent.notes, ElementsAreArray(row.notes));
    // A refused operation never reaches the graph.
    if (!row.result) {
      EXPECT_THAT(Calls(), IsEmpty());
    }
    // The three queries are compared with the state after the operation, so a refused row checks
    // them for the unchanged state. In PLAYER_NONE all three must be false.
    EXPECT_EQ(m_player->CanPlay(), row.to == PLAYER_STOPPED || row.to == PLAYER_PAUSED);
    EXPECT_EQ(m_player->CanPause(), row.to == PLAYER_PLAYING);
    EXPECT_EQ(m_player->CanStop(), row.to == PLAYER_PLAYING || row.to == PLAYER_PAUSED);
  }
}

TEST_F(TransportTest, RefusalsOfTheGraphReportTheirErrorAndKeepTheState) {
  struct Row {
    int from;
    GraphCall call;
    const char* error;
  };
  const Row rows[] = {
      {PLAYER_STOPPED, GraphCall::Run, "Cannot play"},
      {PLAYER_PLAYING, GraphCall::Pause, "Cannot pause"},
      {PLAYER_PLAYING, GraphCall::Stop, "Cannot stop"},
  };
  for (const Row& row : rows) {
    Reach(row.from);
    // The failure is queued after Reach, because Reach itself runs and pauses the graph and would
    // otherwise use it up.
    m_script->Queue(row.call, E_FAIL);
    // The graph's Stop is tested through StopGraph, since the player's Stop reaches the graph as
    // Pause, a seek and StopWhenReady, as the next test shows.
    const BOOL result = row.call == GraphCall::Run     ? m_player->Play()
                        : row.call == GraphCall::Pause ? m_player->Pause()
                                                       : m_player->StopGraph();
    EXPECT_FALSE(result) << row.error;
    EXPECT_EQ(m_player->GetState(), row.from) << row.error;
    EXPECT_STREQ(m_player->GetErrorText(), row.error);
    EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_ERROR, 0))) << row.error;
  }
}

TEST_F(TransportTest, StopRewindsToTheSelectionStartUnlessLive) {
  OpenPlaying();
  m_player->SetSelectionStart(30);
  EXPECT_TRUE(m_player->Stop());
  // The order matters: the graph is paused, moved to 30 and then stopped once it is ready, so it
  // comes to rest at the new position.
  EXPECT_THAT(Calls(), ElementsAre("Pause()", "put_CurrentPosition(30)", "StopWhenReady()"));
  EXPECT_EQ(m_player->GetState(), PLAYER_STOPPED);

  Open("IJL://HOST/LIVE");
  ASSERT_TRUE(m_player->Play());
  ClearLogs();
  EXPECT_TRUE(m_player->Stop());
  // A live medium has no position to return to, so the seek between the two calls is left out.
  EXPECT_THAT(Calls(), ElementsAre("Pause()", "StopWhenReady()"));
}

TEST_F(TransportTest, SeeksAreCheckedAgainstTheDurationAndTheSelection) {
  Open("C:\\A.MPG", 30);
  struct Row {
    double selStart;
    double selEnd;
    double to;
    BOOL result;
    LONG reported;  // PN_POSITION's value, or -1 for a refusal
    BOOL atEnd;
  };
  // The duration is 30 and itself a valid target, which sets the end flag; 30.5 is refused. The
  // reported position drops the fraction, so 12.9 is sent as 12, and 29.5 is sent as 29 without
  // counting as the end. A selection end of -1 means none, and the selection's lower bound is then
  // not checked either. With 10..40 the seek to 35 passes the selection but fails on the duration.
  const Row rows[] = {
      {0, -1, 12.9, TRUE, 12, FALSE},
      {0, -1, 30, TRUE, 30, TRUE},
      {0, -1, 29.5, TRUE, 29, FALSE},
      {0, -1, 30.5, FALSE, -1, FALSE},
      {0, -1, -3, TRUE, -3, FALSE},  // without a selection end a negative position passes
      {10, 20, 5, FALSE, -1, FALSE},
      {10, 20, 25, FALSE, -1, FALSE},
      {10, 20, 15, TRUE, 15, FALSE},
      {10, 40, 35, FALSE, -1, FALSE},  // beyond the duration, inside the selection
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.to << " in " << row.selStart << ".." << row.selEnd);
    // The logs are cleared before the setters, so the exact note lists below also show that
    // changing the selection posts nothing.
    ClearLogs();
    m_player->SetSelectionStart(row.selStart);
    m_player->SetSelectionEnd(row.selEnd);
    EXPECT_EQ(m_player->SetPosition(row.to), row.result);
    if (row.result) {
      EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_POSITION, row.reported)));
      EXPECT_EQ(CallsOf(GraphCall::put_CurrentPosition).size(), 1u);
      EXPECT_EQ(m_player->IsAtEnd(), row.atEnd);
    } else {
      EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_ERROR, 0)));
      EXPECT_STREQ(m_player->GetErrorText(), "Invalid seek position");
      // An invalid position is turned down before the graph is asked.
      EXPECT_THAT(CallsOf(GraphCall::put_CurrentPosition), IsEmpty());
    }
  }
  // A seek the graph refuses is answered quietly.
  ClearLogs();
  m_player->SetSelectionStart(0);
  m_player->SetSelectionEnd(-1);
  m_script->Queue(GraphCall::put_CurrentPosition, E_FAIL);
  EXPECT_FALSE(m_player->SetPosition(3));
  // Unlike a position out of range, this failure shows in the result alone: neither PN_ERROR nor
  // PN_POSITION is posted.
  EXPECT_THAT(m_parent.notes, IsEmpty());
}

// A script may hand any double; none reaches the graph or the parent's note through a cast
// that does not fit (the sanitizer build traps those), and NaN is no position.
TEST_F(TransportTest, PositionsBeyondTheUnitCountAreHeldWithinItsRange) {
  GraphAnswer image;
  image.image.assign(40 + 4 * 2 * 2, 0x5A);
  m_script->SetDefault(GraphCall::GetCurrentImage, image);
  Open("C:\\A.MPG", 30);
  const double nan = std::nan("");
  const double farthestBack = plat::RefTimeToSeconds(std::numeric_limits<LONGLONG>::min());
  const LONG leastNote = std::numeric_limits<LONG>::min();
  struct Row {
    double selEnd;
    double to;
    BOOL result;
    double sought;  // the time handed to the graph when the seek passes the check
  };
  const Row rows[] = {
      {-1, -1e18, TRUE, farthestBack},     {-1, -9.3e11, TRUE, farthestBack}, {-1, -HUGE_VAL, TRUE, farthestBack},
      {-1, -9.2e11, TRUE, -9.2e11},        {-1, HUGE_VAL, FALSE, 0},          {-1, nan, FALSE, 0},
      {20, -1e18, FALSE, 0},               {20, nan, FALSE, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.to << " with the selection ending at " << row.selEnd);
    ClearLogs();
    m_player->SetSelectionEnd(row.selEnd);
    EXPECT_EQ(m_player->SetPosition(row.to), row.result);
    std::vector<double> sought;
    for (const plat::GraphCallRecord& call : m_script->Calls())
      if (call.call == GraphCall::put_CurrentPosition) sought.push_back(call.time);
    if (row.result) {
      EXPECT_THAT(sought, ElementsAre(row.sought));
      EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_POSITION, row.sought < leastNote ? leastNote : LONG(row.sought))));
    } else {
      EXPECT_THAT(sought, IsEmpty());
      EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_ERROR, 0)));
    }
    // A grab at that time seeks the same way and back, or grabs nothing.
    ClearLogs();
    EXPECT_EQ(m_player->GrabFrameAt(row.to) != nullptr, row.result);
  }
}

TEST(RefTimeTest, SecondsBecomeUnitsCutTowardZeroAndHeldWithinTheCount) {
  using Limits = std::numeric_limits<LONGLONG>;
  const struct Case {
    double seconds;
    LONGLONG units;
  } cases[] = {
      {1.23456789, 12345678},        {-1.23456789, -12345678},       {0.0, 0},
      {9.2e11, 9200000000000000000}, {-9.2e11, -9200000000000000000}, {9.3e11, Limits::max()},
      {-9.3e11, Limits::min()},      {-1e18, Limits::min()},          {HUGE_VAL, Limits::max()},
      {-HUGE_VAL, Limits::min()},    {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::SecondsToRefTime(c.seconds), c.units) << c.seconds;
}

TEST_F(TransportTest, PositionsOfALiveMediumAreNotSought) {
  Open("IXL://HOST/LIVE");
  // A seek in a live medium succeeds without doing anything, so callers need no special case; the
  // position reads as 0 without asking the graph.
  EXPECT_TRUE(m_player->SetPosition(12));
  EXPECT_EQ(m_player->GetPosition(), 0);
  EXPECT_THAT(m_parent.notes, IsEmpty());
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(TransportTest, ThePositionIsReadThroughTheGraphUnit) {
  Open();
  GraphAnswer at;
  // The graph counts time in units of 100 nanoseconds, or 0.0000001 s. The surplus of 0.000000049
  // s is less than half a unit and must vanish, and EXPECT_DOUBLE_EQ is strict enough to notice if
  // it did not.
  at.time = 7.000000049;
  m_script->Queue(GraphCall::get_CurrentPosition, at);
  EXPECT_DOUBLE_EQ(m_player->GetPosition(), 7.0);
  // A failed read gives 0 rather than the last known position.
  m_script->Queue(GraphCall::get_CurrentPosition, E_FAIL);
  EXPECT_EQ(m_player->GetPosition(), 0);
}

// A stream that runs past the length its container gives never shows a time beyond the end.
TEST_F(TransportTest, ThePositionNeverPassesTheDuration) {
  Open("C:\\MEDIA\\CLIP.MPG", 5);
  for (double reported : {4.5, 5.0, 6.2}) {
    GraphAnswer at;
    at.time = reported;
    m_script->Queue(GraphCall::get_CurrentPosition, at);
    EXPECT_DOUBLE_EQ(m_player->GetPosition(), reported < 5 ? reported : 5.0) << reported;
  }
}

TEST_F(TransportTest, TheEndOfTheMediumRepeatsOrFinishes) {
  OpenPlaying();
  m_player->HandleEndOfMedia();
  // Without repeat, the end of the medium goes through a normal stop first and is reported as
  // finished after it.
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_STOPPED, 0), N(PN_FINISHED)));
  EXPECT_EQ(m_player->GetState(), PLAYER_STOPPED);

  OpenPlaying();
  m_player->SetRepeat(TRUE);
  m_player->SetSelectionStart(4);
  // The flag is set by hand so that the check below proves the restart cleared it.
  m_player->SetAtEnd(TRUE);
  m_player->HandleEndOfMedia();
  m_player->HandleEndOfMedia();
  // Each end seeks to the selection start, 4, and only then raises the count, so PN_POSITION comes
  // before PN_REPEATCOUNT. No stop or finish is reported, and the player stays in PLAYER_PLAYING.
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_REPEAT, 1), N(PN_POSITION, 4), N(PN_REPEATCOUNT, 1),
                                          N(PN_POSITION, 4), N(PN_REPEATCOUNT, 2)));
  EXPECT_FALSE(m_player->IsAtEnd());
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
  // A refused restart counts nothing.
  m_player->SetSelectionEnd(2);
  m_parent.notes.clear();
  // The selection now runs from 4 to 2, so the seek back to 4 lies beyond its end and is refused.
  // The count stays at 2.
  m_player->HandleEndOfMedia();
  EXPECT_EQ(m_player->GetRepeatCount(), 2);
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_ERROR, 0)));
  m_parent.notes.clear();
  m_player->SetRepeat(FALSE);
  // Switching repeat off also resets the count.
  EXPECT_EQ(m_player->GetRepeatCount(), 0);
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_REPEAT, 0)));
}

TEST_F(TransportTest, VolumeIsTenDecibelsPerTenfoldStep) {
  Open();
  for (int setting : {0, 1, 10, 50, 100, -5, 250}) EXPECT_TRUE(m_player->SetVolume(setting));
  // The values are hundredths of a decibel, 1000 * log10(setting / 100): 10 gives -1000, and 50
  // gives -301 from a logarithm of about -0.301. Zero has no logarithm and maps to the floor of
  // -10000. Settings outside 0..100 are clamped, so -5 acts as 0 and 250 as 100.
  EXPECT_THAT(CallsOf(GraphCall::put_Volume),
              ElementsAre("put_Volume(-10000)", "put_Volume(-2000)", "put_Volume(-1000)", "put_Volume(-301)",
                          "put_Volume(0)", "put_Volume(-10000)", "put_Volume(0)"));
  // The volume fails both when the graph offers no audio interface and when there is no medium
  // left.
  m_script->Withhold(IID_IBasicAudio);
  EXPECT_FALSE(m_player->SetVolume(50));
  m_player->CloseMedia();
  EXPECT_FALSE(m_player->SetVolume(50));
}

TEST_F(TransportTest, EnsurePausedHoldsOrResumesAndGivesUpOnARefusingGraph) {
  OpenPlaying();
  EXPECT_TRUE(m_player->EnsurePaused(TRUE));
  EXPECT_EQ(m_player->GetState(), PLAYER_PAUSED);
  EXPECT_TRUE(m_player->EnsurePaused(FALSE));
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_PAUSED), N(PN_PLAYING), N(PN_SLIDER, 1)));

  // A stopped player is left stopped.
  ASSERT_TRUE(m_player->Stop());
  ClearLogs();
  EXPECT_TRUE(m_player->EnsurePaused(TRUE));
  EXPECT_EQ(m_player->GetState(), PLAYER_STOPPED);
  EXPECT_THAT(m_parent.notes, IsEmpty());

  // Refusals are retried a bounded number of times, each reported.
  ASSERT_TRUE(m_player->Play());
  ClearLogs();
  GraphAnswer refused;
  refused.hr = E_FAIL;
  // A default answer is used instead of a queued one, so that every attempt meets the refusal.
  m_script->SetDefault(GraphCall::Pause, refused);
  // The call returns TRUE even after its attempts run out, so the state has to show that the
  // player is still playing.
  EXPECT_TRUE(m_player->EnsurePaused(TRUE));
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
  EXPECT_EQ(CallsOf(GraphCall::Pause).size(), 5u);
  EXPECT_EQ(m_parent.notes.size(), 5u);
  for (const Note& note : m_parent.notes) EXPECT_EQ(note, N(PN_ERROR, 0));
}

}  // namespace
