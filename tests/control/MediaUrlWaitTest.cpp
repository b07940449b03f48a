// A new MediaURL on a control that is not ready yet: the change notification pumps the
// thread's messages while it waits, and after 5000 ms on the layer's clock it gives up with the
// "Open TimeOut" trace, keeps the value and still marks the control modified; a control that
// becomes ready through a message the wait dispatches opens the new locator at once.
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "control/CTivanoApp.h"
#include "control/ControlFixture.h"
#include "control/TivanoGuids.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/ObjBase.h"
#include "platform/com/OleObject.h"
#include "platform/core/Clock.h"
#include "platform/com/Persistence.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowStyles.h"

namespace {

using controltest::ControlTest;

// Counts the lines of the trace log in the current directory that end in `text`.
int TraceLinesEndingIn(const std::string& text) {
  std::ifstream in("JOVPlayer1.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  const std::string tail = " " + text + "\r\n";
  int count = 0;
  for (size_t at = log.find(tail); at != std::string::npos; at = log.find(tail, at + 1)) ++count;
  return count;
}

// Switches the trace log on for the scope.
struct TraceOn {
  TraceOn() { Set(TRUE); }
  ~TraceOn() { Set(FALSE); }
  static void Set(BOOL on) {
    theApp.m_csLog.Lock();
    theApp.m_bLogInfo = on;
    theApp.m_csLog.Unlock();
  }
};

class MediaUrlWaitTest : public ControlTest {
 protected:
  // The control created and initialised but not placed in a window, so it never becomes ready.
  void CreateWithoutWindow() {
    ASSERT_EQ(CoCreateInstance(CLSID_JOVPlayer1Ctrl, nullptr, CLSCTX_INPROC_SERVER, IID_DTivano,
                               reinterpret_cast<void**>(&m_control)),
              S_OK);
    m_ctrl = &static_cast<CTivanoCtrl&>(*m_control);
    CComPtr<IPersistStreamInit> init;
    ASSERT_EQ(m_control.QueryInterface(&init), S_OK);
    ASSERT_EQ(init->InitNew(), S_OK);
    ASSERT_FALSE(m_ctrl->IsControlReady());
  }
};

TEST_F(MediaUrlWaitTest, AControlThatNeverBecomesReadyGivesUpAfterFiveSeconds) {
  CreateWithoutWindow();
  TraceOn trace;
  const int timeoutsBefore = TraceLinesEndingIn("Open TimeOut");

  // The wait spins without sleeping, so the clock cannot jump by itself: a thread outside the
  // clock moves it on until the put has returned. A message posted to the host window before
  // the put must be dispatched by the wait.
  ASSERT_TRUE(PostMessageA(m_host, WM_USER + 7, 0, 0));
  std::atomic<bool> returned{false};
  std::thread advancer([&] {
    while (!returned) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      plat::AdvanceClock(500);
    }
  });
  const DWORD start = GetTickCount();
  Put("MediaURL", CComVariant("c:\\media\\late.mpg"));
  const DWORD waited = GetTickCount() - start;
  returned = true;
  advancer.join();

  EXPECT_GE(waited, 5000u) << "the wait lasts its five seconds on the layer's clock";
  EXPECT_EQ(TraceLinesEndingIn("Open TimeOut"), timeoutsBefore + 1);
  EXPECT_EQ(m_script->GraphsMade(), 0) << "no open";
  EXPECT_THAT(Events(), ::testing::IsEmpty());
  EXPECT_TRUE(m_ctrl->IsModified());
  EXPECT_THAT(GetText("MediaURL"), ::testing::StrCaseEq("c:\\media\\late.mpg")) << "the value stays stored";
  MSG left;
  EXPECT_FALSE(PeekMessageA(&left, m_host, WM_USER + 7, WM_USER + 7, PM_NOREMOVE))
      << "the wait dispatched the waiting message";
}

// A window that places the control in the host when it gets kActivate: the container's own
// work, arriving while the control waits.
class ActivatingWindow : public CWnd {
 public:
  static constexpr UINT kActivate = WM_USER + 8;
  IOleObject* m_object = nullptr;  // the test's, which outlives the window
  HWND m_placeIn = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kActivate) return CWnd::WindowProc(message, wParam, lParam);
    CRect position(0, 0, 400, 316);
    return m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, m_placeIn, &position);
  }
};

TEST_F(MediaUrlWaitTest, AControlThatBecomesReadyDuringTheWaitOpensTheNewLocator) {
  CreateWithoutWindow();
  CComPtr<IOleObject> object;
  ASSERT_EQ(m_control.QueryInterface(&object), S_OK);
  ActivatingWindow activator;
  activator.m_object = object;
  activator.m_placeIn = m_host;
  ASSERT_TRUE(activator.CreateEx(0, nullptr, "activator", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  ASSERT_TRUE(PostMessageA(activator.GetSafeHwnd(), ActivatingWindow::kActivate, 0, 0));

  CComPtr<IConnectionPoint> point;
  CComPtr<IConnectionPointContainer> points;
  ASSERT_EQ(m_control.QueryInterface(&points), S_OK);
  ASSERT_EQ(points->FindConnectionPoint(IID_DTivanoEvents, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(m_recorder->GetUnknown(), &cookie), S_OK);

  Put("MediaURL", CComVariant("c:\\media\\late.mpg"));
  EXPECT_TRUE(m_ctrl->IsControlReady());
  EXPECT_THAT(CallsOf(plat::GraphCall::RenderFile), ::testing::ElementsAre("RenderFile(\"C:\\MEDIA\\LATE.MPG\")"));
  const std::vector<std::string> events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "Opening(LATE.MPG)");
  EXPECT_THAT(events, ::testing::Contains("Open(LATE.MPG)"));
  activator.DestroyWindow();
}

}  // namespace

