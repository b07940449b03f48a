// The audio track through the balance and the karaoke track through the MPEG audio decoder,
// with -1 left behind by a failed attempt.
#include "player/PlayerFixture.h"

#include "platform/com/HResult.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::GraphCall;
using namespace playertest;

using ChannelsTest = PlayerTest;

// Neither a change that works nor one that fails tells the parent window, so the note list stays
// empty to the end.
TEST_F(ChannelsTest, AudioTrackMovesTheBalance) {
  Open();
  struct Row {
    int track;
    const char* balance;
    int kept;
  };
  // Only 1 and 2 move the sound to one side. Another number centres it but is still kept as asked:
  // 7 sends put_Balance(0) and reads back as 7.
  const Row rows[] = {{1, "put_Balance(-10000)", 1}, {2, "put_Balance(10000)", 2}, {0, "put_Balance(0)", 0},
                      {7, "put_Balance(0)", 7}, {-1, "put_Balance(0)", -1}};
  for (const Row& row : rows) {
    m_script->ClearCalls();
    m_player->SetAudioTrack(row.track);
    EXPECT_THAT(CallsOf(GraphCall::put_Balance), ElementsAre(row.balance)) << row.track;
    EXPECT_EQ(m_player->GetAudioTrack(), row.kept);
  }
  // A refused balance must not leave track 1 on record.
  m_script->Queue(GraphCall::put_Balance, E_FAIL);
  m_player->SetAudioTrack(1);
  EXPECT_EQ(m_player->GetAudioTrack(), -1);
  m_script->Withhold(IID_IBasicAudio);
  m_player->SetAudioTrack(2);
  EXPECT_EQ(m_player->GetAudioTrack(), -1);
  EXPECT_THAT(m_parent.notes, IsEmpty());
}

TEST_F(ChannelsTest, KaraokeTrackPicksTheDualMode) {
  Open();
  struct Row {
    int track;
    const char* mode;
  };
  // As with the balance, an unknown number falls back to 0 on the graph while the getter returns
  // what was asked, here 9.
  const Row rows[] = {{1, "put_DualMode(1)"}, {2, "put_DualMode(2)"}, {0, "put_DualMode(0)"}, {9, "put_DualMode(0)"}};
  for (const Row& row : rows) {
    m_script->ClearCalls();
    m_player->SetKaraokeTrack(row.track);
    // The exact list also shows that the decoder is looked up again for each change and that
    // nothing else is called.
    EXPECT_THAT(Calls(), ElementsAre("FindFilterByName(\"MPEG Audio Decoder\")", row.mode)) << row.track;
    EXPECT_EQ(m_player->GetKaraokeTrack(), row.track);
  }
  // The decoder's own answer is not looked at.
  m_script->Queue(GraphCall::put_DualMode, E_INVALIDARG);
  // The last row left 9 behind, so reading 2 proves that this call stored its track despite the
  // error.
  m_player->SetKaraokeTrack(2);
  EXPECT_EQ(m_player->GetKaraokeTrack(), 2);
}

TEST_F(ChannelsTest, WithoutAnMpegAudioDecoderKaraokeIsUnavailable) {
  Open();
  // The lookup itself fails here, so no mode may be sent. Further down the decoder's interface is
  // withheld instead, with the same result.
  m_script->Queue(GraphCall::FindFilterByName, VFW_E_NOT_FOUND);
  m_player->SetKaraokeTrack(1);
  EXPECT_EQ(m_player->GetKaraokeTrack(), -1);
  EXPECT_THAT(CallsOf(GraphCall::put_DualMode), IsEmpty());
  m_script->Withhold(IID_IMpegAudioDecoder);
  m_player->SetKaraokeTrack(1);
  EXPECT_EQ(m_player->GetKaraokeTrack(), -1);
}

TEST_F(ChannelsTest, ANewMediumStartsWithBothTracksAtZeroAndNothingWithoutAGraph) {
  Open();
  m_player->SetAudioTrack(1);
  m_player->SetKaraokeTrack(2);
  Open();
  EXPECT_EQ(m_player->GetAudioTrack(), 0);
  EXPECT_EQ(m_player->GetKaraokeTrack(), 0);
  m_player->CloseMedia();
  // Drops what the close logged, so the empty list at the end speaks for the two setters alone.
  m_script->ClearCalls();
  m_player->SetAudioTrack(1);
  m_player->SetKaraokeTrack(1);
  // Still 0 and not -1: without a graph the setters leave the tracks alone, while -1 stands for an
  // attempt that failed.
  EXPECT_EQ(m_player->GetAudioTrack(), 0);
  EXPECT_EQ(m_player->GetKaraokeTrack(), 0);
  EXPECT_THAT(Calls(), IsEmpty());
}

}  // namespace
