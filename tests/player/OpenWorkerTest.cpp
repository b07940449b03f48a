// Opens on a worker thread, as the control runs them: the stages reach the window thread in
// order, and an open the control gave up on (a new graph made, or the worker cancelled) cannot
// close, reset or report on the next medium.
#include "player/PlayerFixture.h"

#include <atomic>

#include "platform/core/Threads.h"
#include "platform/ui/MessageApi.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::GraphCall;
using namespace playertest;

constexpr UINT kWorkerDone = WM_USER + 0x70;

class OpenWorkerTest : public PlayerTest {
 protected:
  // Runs OpenMedia on a worker; the test thread serves its sends until it has finished.
  BOOL OpenOnWorker(const char* locator) {
    std::atomic<BOOL> result{FALSE};
    const HWND parent = m_parent.GetSafeHwnd();
    coretest::TestThread worker([this, locator, parent, &result] {
      result = m_player->OpenMedia(locator);
      ::PostMessageA(parent, kWorkerDone, 0, 0);
      return DWORD{0};
    });
    PumpUntilDone();
    return result;
  }
  void PumpUntilDone() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      if (message.message == kWorkerDone) return;
      DispatchMessageA(&message);
    }
  }
};

TEST_F(OpenWorkerTest, AnOpenOnTheWorkerReportsOnTheWindowThreadInOrder) {
  ASSERT_TRUE(m_player->CreateGraph());
  const DWORD windowThread = GetCurrentThreadId();
  std::vector<DWORD> threads;
  m_parent.onNote = [&threads](const Note&) { threads.push_back(GetCurrentThreadId()); };
  EXPECT_TRUE(OpenOnWorker("C:\\MEDIA\\CLIP.MPG"));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_ANIMATIONSTOP), N(PN_OPENED)));
  EXPECT_THAT(threads, ElementsAre(windowThread, windowThread, windowThread));
  EXPECT_EQ(m_player->GetState(), PLAYER_STOPPED);
}

TEST_F(OpenWorkerTest, AnOpenWhoseGraphWasReplacedTouchesNothingOfTheNextMedium) {
  ASSERT_TRUE(m_player->CreateGraph());
  // The control gives up on the open as soon as it starts and makes the next medium's graph.
  m_parent.onNote = [this](const Note& note) {
    if (note.code == PN_OPENING && m_script->GraphsMade() == 1) {
      m_player->CreateGraph();
      m_player->SetSelectionStart(12);
    }
  };
  EXPECT_FALSE(OpenOnWorker("C:\\OLD.MPG"));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING)));
  EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
  EXPECT_EQ(m_player->GetSelectionStart(), 12);
  EXPECT_STREQ(m_player->GetMediaURL(), "");
  // The old open never reached the new graph.
  for (const plat::GraphCallRecord& call : m_script->Calls())
    if (call.call == GraphCall::RenderFile) ADD_FAILURE() << "graph " << call.graph << " rendered " << call.text;

  m_parent.onNote = nullptr;
  m_parent.notes.clear();
  EXPECT_TRUE(OpenOnWorker("C:\\NEW.MPG"));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_ANIMATIONSTOP), N(PN_OPENED)));
  EXPECT_STREQ(m_player->GetMediaURL(), "C:\\NEW.MPG");
}

// The control makes the next medium's graph while the old worker's first stage is still on its
// way: that stage, and every later one of the old open, names a context that is no longer the
// engine's, and is dropped rather than run on the new one.
TEST_F(OpenWorkerTest, StagesOfAnOpenWhoseGraphWasReplacedBeforeTheyArrivedAreDropped) {
  ASSERT_TRUE(m_player->CreateGraph());
  std::atomic<BOOL> result{TRUE};
  const HWND parent = m_parent.GetSafeHwnd();
  coretest::TestThread worker([this, parent, &result] {
    result = m_player->OpenMedia("C:\\OLD.MPG");
    ::PostMessageA(parent, kWorkerDone, 0, 0);
    return DWORD{0};
  });
  plat::WaitUntilParked(worker.Token());
  ASSERT_TRUE(m_player->CreateGraph());
  PumpUntilDone();
  EXPECT_FALSE(result);
  EXPECT_THAT(m_parent.notes, IsEmpty());
  EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
}

TEST_F(OpenWorkerTest, ARenderFailureAfterTheGraphWasReplacedIsNotReported) {
  ASSERT_TRUE(m_player->CreateGraph());
  // The graph is replaced while the old one renders: its failure belongs to nobody.
  plat::GraphAnswer refused;
  refused.hr = VFW_E_CANNOT_CONNECT;
  m_script->Queue(GraphCall::RenderFile, refused);
  m_parent.onNote = [this](const Note& note) {
    if (note.code == PN_OPENING) m_player->CloseMedia();
  };
  EXPECT_FALSE(OpenOnWorker("C:\\OLD.MPG"));
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_CLOSED)));
  EXPECT_STREQ(m_player->GetErrorText(), "");
}

TEST_F(OpenWorkerTest, ACancelledWorkerReportsNothing) {
  ASSERT_TRUE(m_player->CreateGraph());
  std::atomic<BOOL> result{TRUE};
  {
    coretest::TestThread worker([this, &result] {
      result = m_player->OpenMedia("C:\\MEDIA\\CLIP.MPG");
      return DWORD{0};
    });
    // The worker waits for the window thread to take its first stage; the control gives up.
    plat::WaitUntilParked(worker.Token());
    ASSERT_TRUE(TerminateThread(worker.Handle(), 1));
  }
  PumpPending();
  EXPECT_FALSE(result);
  EXPECT_THAT(m_parent.notes, IsEmpty());
  EXPECT_EQ(m_player->GetState(), PLAYER_NONE);
  EXPECT_THAT(m_script->CallLog(), ::testing::Not(::testing::Contains(::testing::StartsWith("RenderFile"))));
}

TEST_F(OpenWorkerTest, AWorkerCancelledWhileItsStageIsHandledLeavesTheStageWhole) {
  ASSERT_TRUE(m_player->CreateGraph());
  Raise({{EC_SLIDER, 0, 0}});
  std::atomic<BOOL> result{TRUE};
  const HWND parent = m_parent.GetSafeHwnd();
  coretest::TestThread worker([this, parent, &result] {
    result = m_player->OpenMedia("mms://srv/dir/a.asf");
    ::PostMessageA(parent, kWorkerDone, 0, 0);
    return DWORD{0};
  });
  // The control gives up on the open while its first stage is being handled, and the worker is
  // gone before the stage goes on.
  m_parent.onNote = [&worker](const Note& note) {
    if (note.code != PN_OPENING) return;
    EXPECT_TRUE(TerminateThread(worker.Handle(), 1));
    EXPECT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
  };
  PumpUntilDone();
  EXPECT_FALSE(result);
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING)));
  // The stage read the streaming locator after its worker had ended.
  EXPECT_TRUE(m_player->IsSliderEnabled());
  EXPECT_THAT(m_script->CallLog(), ::testing::Not(::testing::Contains(::testing::StartsWith("RenderFile"))));
}

}  // namespace
