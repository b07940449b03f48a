// The engine on the GStreamer graph and real media from the test-media tool, opened on a worker
// as the control opens: transport, seeking, the end of the medium, and grabs that show the
// colour of the second they were taken in. Real clock.
#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>

#include "core/CoreTestSupport.h"
#include "images/PackedDib.h"
#include "media/TestHttpServer.h"
#include "media/TestMedia.h"
#include "platform/com/ObjBase.h"
#include "platform/core/Clock.h"
#include "platform/ui/MessageApi.h"
#include "player/PlayerFixture.h"

namespace {

using ::testing::ElementsAre;
using namespace playertest;

constexpr UINT kWorkerDone = WM_USER + 0x70;

// The colour of the middle pixel of a packed DIB of 24 or 32 bits, as 0xRRGGBB.
DWORD MiddlePixel(const BYTE* dib, size_t bytes) {
  const std::optional<PackedDibLayout> layout = ReadPackedDib(dib, bytes, DibHeaderRule::AsHeaderSays);
  if (!layout || (layout->bitCount != 24 && layout->bitCount != 32)) {
    ADD_FAILURE() << "the frame is no 24- or 32-bit packed DIB";
    return 0;
  }
  const int rows = layout->height < 0 ? -layout->height : layout->height;
  const BYTE* pixel = layout->pixels + layout->stride * static_cast<size_t>(rows / 2) +
                      static_cast<size_t>(layout->width / 2) * static_cast<size_t>(layout->bitCount / 8);
  return static_cast<DWORD>(pixel[2]) << 16 | static_cast<DWORD>(pixel[1]) << 8 | pixel[0];
}

// Near enough to the pure colour for a lossy codec.
bool LooksLike(DWORD colour, DWORD pure) {
  for (int shift : {0, 8, 16}) {
    const int got = static_cast<int>((colour >> shift) & 0xFF);
    const int want = static_cast<int>((pure >> shift) & 0xFF);
    if (got < want - 60 || got > want + 60) return false;
  }
  return true;
}

class RealMediaTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    // The machine may have no sound device; a clocked fake sink keeps playback timed.
    setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_FALSE(mediatest::TestMediaDir().empty());
    m_player = std::make_unique<CPlayer>(&m_parent);
    m_parent.observed = m_player.get();
    ASSERT_TRUE(m_player->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), &m_parent, IDC_PLAYER_WINDOW));
    m_player->SetBarHeight(16);
  }
  void TearDown() override { m_player.reset(); }

  // Creates the graph and runs the open on a worker, serving its sends meanwhile.
  BOOL OpenOnWorker(const std::string& locator) {
    if (!m_player->CreateGraph()) return FALSE;
    std::atomic<BOOL> result{FALSE};
    const HWND parent = m_parent.GetSafeHwnd();
    coretest::TestThread worker([this, &locator, parent, &result] {
      result = m_player->OpenMedia(locator.c_str());
      ::PostMessageA(parent, kWorkerDone, 0, 0);
      return DWORD{0};
    });
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != kWorkerDone) DispatchMessageA(&message);
    return result;
  }

  // Serves the window thread's messages until the graph's completion has reached the engine.
  void PumpUntilAtEnd() {
    MSG message;
    while (!m_player->IsAtEnd() && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  }

  static std::string Media(const char* name) { return mediatest::TestMediaDir() + "/" + name; }

  RecordingParent m_parent{320, 257};
  std::unique_ptr<CPlayer> m_player;
};

TEST_F(RealMediaTest, OpensPlaysPausesSeeksStopsAndFinishes) {
  ASSERT_TRUE(OpenOnWorker(Media("colours.ogv")));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_ANIMATIONSTOP), N(PN_OPENED)));
  EXPECT_NEAR(m_player->GetDuration(), 4.0, 0.15);
  EXPECT_EQ(m_player->GetState(), PLAYER_STOPPED);
  EXPECT_EQ(m_player->GetVideoSize(), CSize(160, 120));

  m_parent.notes.clear();
  ASSERT_TRUE(m_player->Play());
  ASSERT_TRUE(m_player->Pause());
  ASSERT_TRUE(m_player->SetPosition(2.5));
  EXPECT_NEAR(m_player->GetPosition(), 2.5, 0.05);
  ASSERT_TRUE(m_player->Stop());
  EXPECT_NEAR(m_player->GetPosition(), 0, 0.05);
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_PLAYING), N(PN_SLIDER, 1), N(PN_PAUSED), N(PN_POSITION, 2),
                                          N(PN_STOPPED, 0)));

  ASSERT_TRUE(m_player->SetPosition(3.7));
  ASSERT_TRUE(m_player->Play());
  PumpUntilAtEnd();
  m_parent.notes.clear();
  m_player->HandleEndOfMedia();
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_STOPPED, 0), N(PN_FINISHED)));
  EXPECT_TRUE(m_player->CloseMedia());
  EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
}

TEST_F(RealMediaTest, AGrabAtAPositionShowsThatSecondAndLeavesThePlayerPausedWhereItWas) {
  ASSERT_TRUE(OpenOnWorker(Media("colours.ogv")));
  ASSERT_TRUE(m_player->Play());
  ASSERT_TRUE(m_player->Pause());
  ASSERT_TRUE(m_player->SetPosition(0.5));
  m_parent.notes.clear();
  const BYTE* frame = m_player->GrabFrameAt(2.5);
  ASSERT_NE(frame, nullptr);
  // Second 2 of the clip is blue.
  EXPECT_TRUE(LooksLike(MiddlePixel(frame, m_player->GetFrameBytes()), 0x0000FF))
      << std::hex << MiddlePixel(frame, m_player->GetFrameBytes());
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_POSITION, 2), N(PN_POSITION, 0)));
  EXPECT_EQ(m_player->GetState(), PLAYER_PAUSED);
  EXPECT_NEAR(m_player->GetPosition(), 0.5, 0.05);
}

TEST_F(RealMediaTest, AGrabWhilePlayingKeepsPlaying) {
  ASSERT_TRUE(OpenOnWorker(Media("colours.ogv")));
  ASSERT_TRUE(m_player->Play());
  const BYTE* frame = m_player->GrabCurrentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_GT(m_player->GetFrameBytes(), sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

// The colours of the clip's seconds, 0 to 3.
constexpr DWORD kSecondColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Grabs while playing, in the last tens of milliseconds before the colour changes. Pausing a
// running pipeline prerolls the frame that was waiting for its time; the grab must not take it.
// A grab at a time shows the frame whose interval holds that time, however long the host takes
// over the seek's notification.
TEST_F(RealMediaTest, AGrabAtATimeWhilePlayingShowsTheFrameOfThatTime) {
  ASSERT_TRUE(OpenOnWorker(Media("colours.ogv")));
  ASSERT_TRUE(m_player->Play());
  m_parent.onNote = [](const Note& note) {
    if (note.code == PN_POSITION) ::Sleep(150);
  };
  for (double at : {0.96, 1.95, 2.97}) {
    SCOPED_TRACE(at);
    const BYTE* frame = m_player->GrabFrameAt(at);
    ASSERT_NE(frame, nullptr);
    const DWORD colour = MiddlePixel(frame, m_player->GetFrameBytes());
    EXPECT_TRUE(LooksLike(colour, kSecondColours[static_cast<int>(at)])) << std::hex << colour;
    EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
  }
}

// The grab of now is the frame on screen. Whether the pause fell in the same second as the
// position read before the grab is known only afterwards: the position read after it (playing
// again from where it paused) tells; a grab whose pause crossed into the next second proves
// nothing and is taken again.
TEST_F(RealMediaTest, AGrabOfNowWhilePlayingShowsTheFrameOnScreen) {
  ASSERT_TRUE(OpenOnWorker(Media("colours.ogv")));
  ASSERT_TRUE(m_player->Play());
  int judged = 0;
  for (int attempt = 0; attempt < 9 && judged < 3; ++attempt) {
    const int change = 1 + attempt % 3;
    ASSERT_TRUE(m_player->SetPosition(change - 0.4));
    double before = 0;
    while ((before = m_player->GetPosition()) < change - 0.06) ::Sleep(2);
    const BYTE* frame = m_player->GrabCurrentFrame();
    const double after = m_player->GetPosition();
    ASSERT_NE(frame, nullptr);
    if (static_cast<int>(after) != static_cast<int>(before)) continue;
    ++judged;
    const DWORD colour = MiddlePixel(frame, m_player->GetFrameBytes());
    EXPECT_TRUE(LooksLike(colour, kSecondColours[change - 1]))
        << std::hex << colour << std::dec << " grabbed between " << before << " and " << after << " s";
  }
  EXPECT_GT(judged, 0) << "every grab's pause crossed into the next second";
  EXPECT_EQ(m_player->GetState(), PLAYER_PLAYING);
}

// MPEG audio without an index, and a transport stream, have a length that their pipeline cannot
// tell after the preroll; the file is bounded all the same, so it opens with its length (within
// what the encoder pads at its ends) and is no live medium, on the disk and over HTTP.
TEST_F(RealMediaTest, FilesWithoutAnIndexOpenWithTheirLength) {
  mediatest::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  struct Row {
    std::string locator;
    double seconds;
  };
  const Row rows[] = {{Media("cbr.mp3"), 5},   {Media("vbr.mp3"), 6},    {Media("vbr-xing.mp3"), 6},
                      {Media("short.mp2"), 1}, {Media("dualmono.mp2"), 3}, {Media("long.mp2"), 12},
                      {Media("h264.ts"), 2},        {server.Url("/file/cbr.mp3"), 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locator);
    ASSERT_TRUE(OpenOnWorker(row.locator));
    EXPECT_FALSE(m_player->IsDurationUnknown());
    EXPECT_NEAR(m_player->GetDuration(), row.seconds, 0.15);
    EXPECT_TRUE(m_player->CloseMedia());
  }
}

// Each codec's clip ends when its last frame is due: the completion reaches the engine within
// the control's one-second tick of the clip's length, never some multiple of it. The bound is
// the behaviour (a finish that comes ticks late is a fault), not a measure of speed.
TEST_F(RealMediaTest, EveryCodecsClipEndsOnTime) {
  for (const char* name : {"h264.mp4", "hevc.mkv", "vp8.webm", "vp9.webm"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(OpenOnWorker(Media(name)));
    EXPECT_NEAR(m_player->GetDuration(), 2.0, 0.15);
    EXPECT_EQ(m_player->GetVideoSize(), CSize(160, 120));
    const uint64_t started = plat::NowMs();
    ASSERT_TRUE(m_player->Play());
    PumpUntilAtEnd();
    const double seconds = static_cast<double>(plat::NowMs() - started) / 1000;
    EXPECT_GT(seconds, m_player->GetDuration() - 0.2) << "played, not skipped to the end";
    EXPECT_LT(seconds, m_player->GetDuration() + 1.0);
    EXPECT_DOUBLE_EQ(m_player->GetPosition(), m_player->GetDuration()) << "the time shown stops at the end";
    EXPECT_TRUE(m_player->CloseMedia());
  }
}

TEST_F(RealMediaTest, RefusedMediaAreReportedByTheGraphsResult) {
  struct Row {
    const char* name;
    const char* text;
    LONG value;
  };
  const Row rows[] = {{"missing.ogv", "File or Object not found", 0},
                      {"undecodable.bin", "Internal Error 0x80040240", 1}};
  for (const Row& row : rows) {
    m_parent.notes.clear();
    EXPECT_FALSE(OpenOnWorker(Media(row.name)));
    EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_ERROR, row.value))) << row.name;
    EXPECT_STREQ(m_player->GetErrorText(), row.text);
    EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
    m_player->CloseMedia();
  }
}

// The server's refusal reaches the user as its own reason, not as a failed connection.
TEST_F(RealMediaTest, AServerThatRefusesTheCredentialsIsReportedAsSuch) {
  mediatest::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  for (const char* status : {"401", "403"}) {
    m_parent.notes.clear();
    EXPECT_FALSE(OpenOnWorker(server.Url(std::string("/status/") + status + "/clip.ogv")));
    EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_ERROR, 0))) << status;
    EXPECT_STREQ(m_player->GetErrorText(), "Authentication failed");
    EXPECT_EQ(m_player->GetErrorCode(), 47);
    m_player->CloseMedia();
  }
}

}  // namespace
