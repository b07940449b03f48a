// The control on the GStreamer graph with real media from the test-media tool and the real
// clock: open, play, pause, seek, stop, finish and repeat through the dispatch interface, frames
// saved as JPEG files, and the control destroyed while an open is under way.
#include <sys/stat.h>

#include "control/RealMediaFixture.h"
#include "platform/com/ObjBase.h"
#include "platform/media/FilterGraph.h"
#include "player/PlayerTypes.h"
#include "support/TestSandbox.h"

namespace {

using controltest::Text;
using ::testing::Contains;

class RealMediaTest : public controltest::RealMediaHost {};

TEST_F(RealMediaTest, AToneOpensPlaysPausesSeeksStopsAndFinishes) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("tone.ogg").c_str())}), 1);
  ASSERT_TRUE(WaitFor("Play()")) << "the open of a lower-case path that the control upper-cased: "
                                 << ::testing::PrintToString(m_seen);
  // The wait for Play() has already gathered the earlier events in m_seen, so these two need no
  // wait of their own.
  EXPECT_THAT(m_seen, Contains("Opening(TONE.OGG)"));
  EXPECT_THAT(m_seen, Contains("Open(TONE.OGG)"));
  EXPECT_NEAR(Call("GetDuration").dblVal, 3.0, 0.2);
  ASSERT_TRUE(WaitForState(PLAYER_PLAYING));

  EXPECT_EQ(CallLong("Pause"), 0);
  ASSERT_TRUE(WaitFor("StatusChange(TONE.OGG is Paused)"));
  EXPECT_EQ(CallLong("SetPos", {CComVariant(2.0)}), 0);
  // The player is paused, so the position stays where the seek put it and a narrow tolerance is
  // enough.
  EXPECT_NEAR(Call("GetPos").dblVal, 2.0, 0.1);
  ASSERT_TRUE(WaitFor("StatusChange(TONE.OGG is Seeking)"));
  EXPECT_EQ(CallLong("Stop"), 0);
  ASSERT_TRUE(WaitFor("Stop()"));
  EXPECT_NEAR(Call("GetPos").dblVal, 0.0, 0.1);

  // This seek is made while stopped. The tone lasts about 3 seconds, so playing from 2 leaves
  // about one second before Finished(), well within the wait.
  EXPECT_EQ(CallLong("SetPos", {CComVariant(2.0)}), 0);
  EXPECT_EQ(CallLong("Play"), 0);
  ASSERT_TRUE(WaitFor("Finished()", 20000));
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_STOPPED);
  EXPECT_EQ(CallLong("Close"), 0);
  // Events() is read directly, without a wait: Close() must have fired by the time the call
  // returns.
  EXPECT_THAT(Events(), Contains("Close()"));
}

TEST_F(RealMediaTest, RepeatStartsTheToneAgainAndCounts) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("tone.ogg").c_str())}), 1);
  ASSERT_TRUE(WaitFor("Play()"));
  // Repeat is switched on while the tone already plays, so it has to act on the running clip. The
  // seek to 2 only shortens the way to the end.
  Put("Repeat", CComVariant(true));
  EXPECT_EQ(CallLong("SetPos", {CComVariant(2.0)}), 0);
  ASSERT_TRUE(WaitFor("RepeatCount(1)", 20000));
  // With Repeat on, the end of the tone leaves the player playing; without it, the player stops
  // there.
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING);
}

TEST_F(RealMediaTest, DestroyingTheControlWhileItOpensEndsTheOpen) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("tone.ogg").c_str())}), 1);
  // No wait stands between Open and Destroy, because waiting would let the worker finish and leave
  // nothing to interrupt.
  Destroy();
  SUCCEED() << "the control went while its worker opened, without a crash or a hang";
}

TEST_F(RealMediaTest, FramesAreSavedAtTheCurrentPositionAndBeforeTheEnd) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("colours.ogv").c_str())}), 1);
  ASSERT_TRUE(WaitFor("Play()"));
  const std::string path = jovtest::SandboxDir() + "/cwd/frame.jpg";
  // Takes out the events of the open, so that the check further down sees only those of the saves.
  Events();
  EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(-1.0), CComVariant(80L), CComVariant(60L), CComVariant(path.c_str())})),
            "TRUE");
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  // 99 seconds lies beyond the clip's end. The save still succeeds, and its event names second 3,
  // the place the frame was really taken from.
  EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(99.0), CComVariant(80L), CComVariant(60L), CComVariant(path.c_str())})),
            "TRUE");
  EXPECT_THAT(Events(), Contains("StatusChange(Image captured at 3 sec)"));
  // A save that cannot be written leaves the existing file as it was.
  EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(1.0), CComVariant(640L), CComVariant(30L), CComVariant(path.c_str())})),
            "FALSE");
  EXPECT_EQ(stat(path.c_str(), &info), 0);
}

TEST_F(RealMediaTest, AFrameAtAPositionSeeksThereAndBack) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("colours.ogv").c_str())}), 1);
  ASSERT_TRUE(WaitFor("Play()"));
  // Paused, the clip cannot run on by itself, so a position near 3 afterwards shows that the
  // control went back after taking the frame.
  Call("Pause");
  Call("SetPos", {CComVariant(3.0)});
  Events();
  const CComVariant frame = Call("GetFrameAt", {CComVariant(1.0)});
  EXPECT_NE(frame.byref, nullptr);
  // A missing seek back would leave the position near 1, far outside the tolerance. The state is
  // checked too, since fetching the frame must not set the clip playing.
  EXPECT_NEAR(Call("GetPos").dblVal, 3.0, 0.1);
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PAUSED);
}

}  // namespace
