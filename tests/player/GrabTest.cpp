// Frame grabs on the scripted graph: the renderer's image copied whole, paused around the copy
// while playing, and the seek there and back of a grab at a position.
#include "player/PlayerFixture.h"

#include <cstring>

#include "platform/com/HResult.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::GraphAnswer;
using plat::GraphCall;
using namespace playertest;

// Asks the player for frames in different transport states and compares the graph's call log, and
// often the parent's notes, with the exact sequence expected. A successful grab shows as two
// GetCurrentImage calls, a size query with 0 and then the copy with the size it gave. Open and
// OpenPlaying clear the logs, so a comparison starts at the grab. Answers a test queues are used
// ahead of the default image set in the constructor, so they must be queued before the grab that
// is to meet them.
class GrabTest : public PlayerTest {
 protected:
  GrabTest() {
    // 40 + 16 = 56 bytes, the size that the copying call shows in the expected logs.
    m_image.resize(40 + 4 * 2 * 2);
    // 7 has no factor in common with 256, so all 56 bytes differ even after wrapping (byte 37 is
    // 259, stored as 3), and a shifted or partial copy fails the memcmp.
    for (size_t i = 0; i < m_image.size(); ++i) m_image[i] = static_cast<BYTE>(i * 7);
    GraphAnswer answer;
    answer.image = m_image;
    m_script->SetDefault(GraphCall::GetCurrentImage, answer);
  }
  // The transport and seek calls around the copies.
  std::vector<std::string> MovesAndCopies() const {
    std::vector<std::string> calls;
    // Position reads move nothing, so they are left out and the expected lists hold only steps
    // that change or copy.
    for (const std::string& call : Calls())
      if (call != "get_CurrentPosition()") calls.push_back(call);
    return calls;
  }

  std::vector<BYTE> m_image;
};

TEST_F(GrabTest, APlayingMediumPausesForTheCopyAndPlaysOn) {
  OpenPlaying();
  BYTE* frame = m_player->GrabCurrentFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(m_player->GetFrameBytes(), m_image.size());
  EXPECT_EQ(std::memcmp(frame, m_image.data(), m_image.size()), 0);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("Pause()", "GetCurrentImage(0, 0)", "GetCurrentImage(56, 1)", "Run()"));
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

TEST_F(GrabTest, AStoppedMediumIsGrabbedWhereItStands) {
  Open();
  ASSERT_NE(m_player->GrabCurrentFrame(), nullptr);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("GetCurrentImage(0, 0)", "GetCurrentImage(56, 1)"));
  EXPECT_THAT(m_parent.notes, IsEmpty());
}

TEST_F(GrabTest, ARefusedImageLeavesNoFrame) {
  Open();
  // Refuses the size query, so the grab ends before a copy.
  m_script->Queue(GraphCall::GetCurrentImage, E_FAIL);
  EXPECT_EQ(m_player->GrabCurrentFrame(), nullptr);
  GraphAnswer size;
  size.image = m_image;
  m_script->Queue(GraphCall::GetCurrentImage, size);
  // The size query succeeds this time and the copy itself fails; the frame size must then read 0,
  // not 56.
  m_script->Queue(GraphCall::GetCurrentImage, E_UNEXPECTED);
  EXPECT_EQ(m_player->GrabCurrentFrame(), nullptr);
  EXPECT_EQ(m_player->GetFrameBytes(), 0u);
  m_script->Withhold(IID_IBasicVideo);
  EXPECT_EQ(m_player->GrabCurrentFrame(), nullptr);
  EXPECT_EQ(m_player->GrabFrameAt(3), nullptr);
}

TEST_F(GrabTest, AGrabAtAPositionWhilePausedSeeksThereAndBackAndStaysPaused) {
  OpenPlaying(60);
  ASSERT_TRUE(m_player->Pause());
  ClearLogs();
  GraphAnswer at;
  // The position read before the seek answers 30, which is where the second put_CurrentPosition
  // has to return.
  at.time = 30;
  m_script->Queue(GraphCall::get_CurrentPosition, at);
  ASSERT_NE(m_player->GrabFrameAt(10), nullptr);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("put_CurrentPosition(10)", "GetCurrentImage(0, 0)",
                                            "GetCurrentImage(56, 1)", "put_CurrentPosition(30)"));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_POSITION, 10), N(PN_POSITION, 30)));
  EXPECT_EQ(m_player->GetState(), PLAYER_PAUSED);
}

// The graph is held before the seek, so the frame the seek prerolls is the one copied; the
// parent still hears of the seek before the pause.
TEST_F(GrabTest, AGrabAtAPositionWhilePlayingHoldsTheGraphBeforeTheSeekAndPausesAfterIt) {
  OpenPlaying(60);
  GraphAnswer at;
  at.time = 12;
  m_script->Queue(GraphCall::get_CurrentPosition, at);
  ASSERT_NE(m_player->GrabFrameAt(40), nullptr);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("Pause()", "put_CurrentPosition(40)", "Pause()", "GetCurrentImage(0, 0)",
                                            "GetCurrentImage(56, 1)", "put_CurrentPosition(12)", "Run()"));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_POSITION, 40), N(PN_PAUSED), N(PN_POSITION, 12), N(PN_PLAYING),
                                          N(PN_SLIDER, 1)));
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

TEST_F(GrabTest, AGraphHeldForASeekThatFailsPlaysOn) {
  OpenPlaying(60);
  // The graph is already paused when the seek fails, so Run() must undo that; the parent hears of
  // neither step.
  m_script->Queue(GraphCall::put_CurrentPosition, E_FAIL);
  EXPECT_EQ(m_player->GrabFrameAt(40), nullptr);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("Pause()", "put_CurrentPosition(40)", "Run()"));
  EXPECT_THAT(m_parent.notes, IsEmpty());
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

TEST_F(GrabTest, ARefusedSeekGrabsNothingAndTheCurrentFrameNeedsNoSeek) {
  OpenPlaying(60);
  // 75 lies beyond the 60 second duration, so the grab is refused before the graph is paused or
  // moved.
  EXPECT_EQ(m_player->GrabFrameAt(75), nullptr);
  EXPECT_THAT(MovesAndCopies(), IsEmpty());
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
  ClearLogs();
  // A negative position asks for the current frame: the calls are those of GrabCurrentFrame, with
  // no seek.
  ASSERT_NE(m_player->GrabFrameAt(-1), nullptr);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("Pause()", "GetCurrentImage(0, 0)", "GetCurrentImage(56, 1)", "Run()"));
  // A live medium is grabbed where it stands, whatever the position asked for.
  Open("IJL://HOST/LIVE");
  ASSERT_NE(m_player->GrabFrameAt(10), nullptr);
  EXPECT_THAT(MovesAndCopies(), ElementsAre("GetCurrentImage(0, 0)", "GetCurrentImage(56, 1)"));
}

}  // namespace
