// The video window's place in the control above the bar strip, stretched or at most native
// size, full screen, audio-only media, and growing the host window.
#include "player/PlayerFixture.h"

#include "platform/com/HResult.h"

namespace {

using ::testing::ElementsAre;
using plat::GraphAnswer;
using plat::GraphCall;
using namespace playertest;

class VideoTest : public PlayerTest {
 protected:
  void SetNativeSize(LONG width, LONG height) {
    GraphAnswer answer;
    answer.value = width;
    m_script->SetDefault(GraphCall::get_VideoWidth, answer);
    answer.value = height;
    m_script->SetDefault(GraphCall::get_VideoHeight, answer);
  }
  void ResizeControl(int width, int height) { m_parent.MoveWindow(0, 0, width, height, TRUE); }
  // The rectangle of the last placement, as "x,y wxh".
  std::string LastPlacement() const {
    auto last = [this](GraphCall call) {
      const std::vector<plat::GraphCallRecord> calls = m_script->Calls();
      for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->call == call) return static_cast<LONG>(it->numbers[0]);
      return LONG{-1};
    };
    return std::to_string(last(GraphCall::put_Left)) + "," + std::to_string(last(GraphCall::put_Top)) + " " +
           std::to_string(last(GraphCall::put_Width)) + "x" + std::to_string(last(GraphCall::put_Height));
  }
};

TEST_F(VideoTest, ThePictureKeepsItsShapeAboveTheBar) {
  struct Row {
    int clientWidth, clientHeight;
    LONG videoWidth, videoHeight;
    BOOL stretch;
    BOOL bar;
    const char* placed;
  };
  const Row rows[] = {
      {640, 497, 320, 256, FALSE, TRUE, "160,112 320x256"},
      {640, 497, 320, 256, TRUE, TRUE, "20,0 600x480"},
      {200, 217, 320, 256, FALSE, TRUE, "0,20 200x160"},
      {200, 217, 320, 256, TRUE, TRUE, "0,20 200x160"},
      {800, 317, 400, 300, TRUE, TRUE, "200,0 400x300"},   // 4:3 in a wide area: full height, centred
      {640, 497, 320, 256, TRUE, FALSE, "9,0 621x497"},   // without the bar the full height is used
      {640, 497, 0, 0, TRUE, TRUE, "320,240 0x0"},         // no native size: nothing to show
  };
  SetNativeSize(320, 256);
  Open();
  for (const Row& row : rows) {
    SetNativeSize(row.videoWidth, row.videoHeight);
    ResizeControl(row.clientWidth, row.clientHeight);
    m_player->SetStretch(row.stretch);
    m_player->SetShowControlBar(row.bar);
    m_script->ClearCalls();
    m_player->UpdateVideoRect(FALSE);
    EXPECT_EQ(LastPlacement(), row.placed) << row.clientWidth << "x" << row.clientHeight << " stretch "
                                           << row.stretch << " bar " << row.bar;
    EXPECT_EQ(m_player->GetVideoSize(), CSize(row.videoWidth, row.videoHeight));
  }
  m_player->UpdateVideoRect(TRUE);
  EXPECT_EQ(LastPlacement(), "0,0 0x0");
}

TEST_F(VideoTest, TheEngineWindowsSizeChangeLaysOutAgain) {
  SetNativeSize(320, 256);
  Open();
  ResizeControl(640, 497);
  m_script->ClearCalls();
  m_player->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELONG(640, 497));
  EXPECT_EQ(LastPlacement(), "160,112 320x256");
}

TEST_F(VideoTest, DisplayedSizeAndAutoResizeGrowTheHostToTheNativeSize) {
  // Clipped: 400 x 300 in 320 x 257 shows 320 x 240, so the host grows by what is missing.
  SetNativeSize(400, 300);
  ResizeControl(320, 257);
  m_player->SetAutoResize(TRUE);
  Open();
  EXPECT_EQ(m_player->GetDisplaySize(), CSize(320, 240));
  CRect window;
  m_parent.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 320 + 80);
  EXPECT_EQ(window.Height(), 257 + 60);
}

TEST_F(VideoTest, AnAudioOnlyMediumShrinksTheHostToTheBarStrip) {
  m_script->Queue(GraphCall::put_Visible, E_FAIL);
  ResizeControl(640, 497);
  Open();
  EXPECT_TRUE(m_player->IsAudioOnly());
  // Nothing more is asked of its renderer.
  EXPECT_EQ(CallsOf(GraphCall::put_Owner).size(), 0u);
  CRect client;
  m_parent.GetClientRect(&client);
  EXPECT_EQ(client.Height(), 17);
  EXPECT_EQ(client.Width(), 640);
  EXPECT_TRUE(m_player->SetVideoOwner(TRUE));
}

TEST_F(VideoTest, FullScreenNeedsTheVideoWindow) {
  Open();
  EXPECT_TRUE(m_player->SetFullScreen(TRUE));
  EXPECT_TRUE(m_player->SetFullScreen(FALSE));
  EXPECT_THAT(CallsOf(GraphCall::put_FullScreenMode),
              ElementsAre("put_FullScreenMode(-1)", "put_FullScreenMode(0)"));
  m_script->Withhold(IID_IVideoWindow);
  EXPECT_FALSE(m_player->SetFullScreen(TRUE));
  m_player->CloseMedia();
  EXPECT_FALSE(m_player->SetFullScreen(TRUE));
}

}  // namespace
