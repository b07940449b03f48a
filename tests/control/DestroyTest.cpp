// The control destroyed by its host in every state it can be in: idle, mid-open on its worker,
// playing, paused, and from inside its own modal loops (the error dialog, the context menu) as a
// host's timer or another thread's request would, and with the volume popup up. Each time the
// control must go within its worker bound, leave no window behind, fire nothing afterwards, and
// leave the process able to make a new control that opens and plays.
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "control/RealMediaFixture.h"
#include "platform/core/Clock.h"
#include "platform/core/Events.h"
#include "platform/core/Handles.h"
#include "platform/core/ManualClock.h"
#include "platform/display/ScreenInput.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WindowApi.h"
#include "player/PlayerTypes.h"
#include "support/UserInput.h"
#include "widgets/CMediaControlBar.h"

namespace {

using controltest::ControlTest;
using controltest::RealMediaHost;
using ::testing::Contains;
using ::testing::IsEmpty;

// The longest a destruction may take: the window's 200 ms pause, the worker's 5000 ms and the
// 1000 ms pause after closing the media.
constexpr DWORD kDestroyBoundMs = 200 + 5000 + 1000;

std::set<HWND> TopLevelWindows() {
  std::set<HWND> windows;
  for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) windows.insert(top);
  return windows;
}

// The checks every destruction must pass, on whichever graph and clock the host uses.
template <typename Host>
class DestroyChecks : public Host {
 protected:
  void SetUp() override {
    Host::SetUp();
    m_windowsBefore = TopLevelWindows();
  }

  // Destroys the control as the host would, or checks one that a step inside a modal loop of
  // the control destroyed: it went in time, and nothing of it remains or fires afterwards.
  void DestroyAndCheck() {
    const HWND control = this->Window();
    const DWORD start = GetTickCount();
    this->Destroy();
    EXPECT_LE(GetTickCount() - start, kDestroyBoundMs + (plat::IsManualClockInstalled() ? 0 : 2000));
    ExpectGone(control);
  }
  // `alsoThere`: the test's own windows that stand for the host meanwhile.
  void ExpectGone(HWND control, const std::set<HWND>& alsoThere = {}) {
    EXPECT_EQ(this->m_control, nullptr);
    EXPECT_FALSE(::IsWindow(control));
    this->Events();
    // Whatever a late worker, timer or graph event could still deliver comes in this time.
    if (plat::IsManualClockInstalled()) plat::AdvanceClock(3000);
    this->PumpUntil([] { return false; }, 200);
    EXPECT_THAT(this->Events(), IsEmpty()) << "an event after the control went";
    EXPECT_THAT(plat::TrackedMenuWindows(), IsEmpty());
    std::set<HWND> expected = m_windowsBefore;
    expected.insert(alsoThere.begin(), alsoThere.end());
    EXPECT_EQ(TopLevelWindows(), expected) << "a window of the control was left behind";
  }

  std::set<HWND> m_windowsBefore;  // with the host's window, before the control was made
};

class DestroyTest : public DestroyChecks<ControlTest> {
 protected:
  void ExpectANewControlPlays() {
    Create();
    EXPECT_EQ(CallLong("Open", {CComVariant("C:\\MEDIA\\AGAIN.MPG")}), 1);
    const std::vector<std::string> events = Events();
    EXPECT_THAT(events, Contains("Open(AGAIN.MPG)"));
    EXPECT_THAT(events, Contains("Play()"));
    EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_PLAYING);
  }
  // Runs `step` once, inside whatever modal loop the control is in when `ready` first holds. A
  // step that destroys the control pumps messages, which brings the script's timer back into it.
  std::unique_ptr<jovtest::UserScript> WhenReady(std::function<bool()> ready, std::function<void()> step) {
    auto ran = std::make_shared<bool>(false);
    return std::make_unique<jovtest::UserScript>(std::vector<jovtest::UserScript::Step>{
        [ready] { return ready(); },
        [step, ran] {
          if (!std::exchange(*ran, true)) step();
          return true;
        }});
  }
  bool ErrorDialogUp() { return Ctrl().GetErrorDialog().IsShown() && Ctrl().GetErrorDialog().GetSafeHwnd(); }
  void RightClickOnTheControl() {
    CRect rect;
    GetWindowRect(Window(), &rect);
    jovtest::Headless().Click(rect.CenterPoint(), plat::MouseButton::Right);
  }
};

// A window of the host's that runs `onRequest` for each request posted to it.
class RequestWindow : public CWnd {
 public:
  static constexpr UINT kRequest = WM_USER + 1;
  explicit RequestWindow(std::function<void()> onRequest) : m_onRequest(std::move(onRequest)) {
    EXPECT_TRUE(CreateEx(0, nullptr, "requests", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kRequest) return CWnd::WindowProc(message, wParam, lParam);
    m_onRequest();
    return 0;
  }

 private:
  std::function<void()> m_onRequest;
};

// The event a held graph call waits for. Nothing signals it: only ending the worker frees the
// call. Closed when the test ends, after the worker.
struct HoldEvent {
  HoldEvent() = default;
  HoldEvent(const HoldEvent&) = delete;
  HoldEvent& operator=(const HoldEvent&) = delete;
  ~HoldEvent() { CloseHandle(handle); }
  HANDLE handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

TEST_F(DestroyTest, AnIdleControlGoesAtOnce) {
  Create();
  DestroyAndCheck();
  ExpectANewControlPlays();
}

TEST_F(DestroyTest, AControlWhoseWorkerIsInsideTheOpenEndsTheWorkerWithinItsBound) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  HoldEvent hold;
  plat::GraphAnswer slow;
  slow.hold = hold.handle;
  m_script->Queue(plat::GraphCall::RenderFile, slow);
  ASSERT_EQ(Ctrl().Open("C:\\MEDIA\\SLOW.MPG"), 1);
  ASSERT_TRUE(PumpUntil([&] { return !CallsOf(plat::GraphCall::RenderFile).empty(); }, 5000));
  ASSERT_TRUE(Ctrl().IsOpenWorkerRunning());
  EXPECT_THAT(Events(), Contains("Opening(SLOW.MPG)"));
  DestroyAndCheck();
  ExpectANewControlPlays();
}

// The graph answers the worker just as the host destroys the control, so the worker still has
// its open's last steps to hand over (the render's result, the open's end). They are handled
// then, their events included, with no dialog for an error, and the worker is not waited out.
TEST_F(DestroyTest, AWorkerThatOnlyHasItsLastStepsLeftIsAnsweredNotWaitedOut) {
  const struct Case {
    HRESULT render;
    const char* lastEvent;  // what the worker's last steps make the control fire
  } cases[] = {{static_cast<HRESULT>(0x80040216), "Errors(-2147220970,File or Object not found,)"},
               {S_OK, "Play()"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.render == S_OK ? "the open completes" : "the open fails");
    Create();
    ClearLogs();
    HoldEvent hold;
    plat::GraphAnswer answer;
    answer.hr = c.render;
    answer.hold = hold.handle;
    m_script->Queue(plat::GraphCall::RenderFile, answer);
    ASSERT_EQ(Ctrl().Open("C:\\MEDIA\\CLIP.MPG"), 1);
    ASSERT_TRUE(PumpUntil([&] { return !CallsOf(plat::GraphCall::RenderFile).empty(); }, 5000));
    Events();
    const HWND control = Window();
    SetEvent(hold.handle);
    const DWORD start = GetTickCount();
    Destroy();
    EXPECT_LT(GetTickCount() - start, 200u) << "the worker was waited out";
    EXPECT_THAT(Events(), Contains(c.lastEvent));
    ExpectGone(control);
  }
}

TEST_F(DestroyTest, TheHostDestroyingTheControlFromInsideItsErrorDialogEndsTheDialog) {
  Create();
  m_script->Queue(plat::GraphCall::RenderFile, static_cast<HRESULT>(0x80070002));
  const HWND control = Window();
  HWND dialog = nullptr;
  DWORD destroyMs = 0;
  const auto script = WhenReady([&] { return ErrorDialogUp(); },
                                [&] {
                                  dialog = Ctrl().GetErrorDialog().GetSafeHwnd();
                                  const DWORD start = GetTickCount();
                                  Destroy();
                                  destroyMs = GetTickCount() - start;
                                });
  ASSERT_EQ(Ctrl().Open("C:\\MEDIA\\MISSING.MPG"), 1);
  ASSERT_TRUE(PumpUntil([&] { return script->Finished(); }, 10000));
  // The dialog runs inside the worker's report of the error, so the worker cannot end before
  // the destruction does: it is ended at once instead of being waited for.
  EXPECT_LT(destroyMs, 200u);
  EXPECT_NE(dialog, nullptr);
  EXPECT_FALSE(::IsWindow(dialog));
  ExpectGone(control, {script->GetSafeHwnd()});
  ExpectANewControlPlays();
}

TEST_F(DestroyTest, TheHostDestroyingTheControlWhileItsContextMenuIsUpEndsTheMenu) {
  // The request comes from a timer of the host, or from another thread of the host that posts it
  // to the host's window; both reach the control inside the menu's loop.
  for (const bool fromAnotherThread : {false, true}) {
    SCOPED_TRACE(fromAnotherThread ? "a request posted by another thread" : "a timer");
    Create();
    OpenClip();
    const HWND control = Window();
    RequestWindow requests([&] { Destroy(); });
    const HWND requestWindow = requests.GetSafeHwnd();
    std::promise<void> menuUp;
    bool menuSeen = false;
    std::thread requester([&] {
      menuUp.get_future().wait();
      if (fromAnotherThread) ::PostMessageA(requestWindow, RequestWindow::kRequest, 0, 0);
    });
    const auto script = WhenReady([] { return !plat::TrackedMenuWindows().empty(); },
                                  [&] {
                                    menuSeen = true;
                                    menuUp.set_value();
                                    if (!fromAnotherThread) Destroy();
                                  });
    RightClickOnTheControl();
    EXPECT_TRUE(PumpUntil([&] { return !m_control; }, 10000));
    if (!menuSeen) menuUp.set_value();
    requester.join();
    EXPECT_TRUE(menuSeen);
    ExpectGone(control, {script->GetSafeHwnd(), requestWindow});
  }
  ExpectANewControlPlays();
}

TEST_F(DestroyTest, AControlWithItsVolumePopupShownTakesThePopupWithIt) {
  Create();
  OpenClip();
  CMediaControlBar& bar = Ctrl().GetControlBar();
  const CPoint press = bar.GetItemRect(BarItemVolume).CenterPoint();
  ::SendMessageA(bar.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  ::SendMessageA(bar.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  Pump();
  bool popupShown = false;
  for (HWND top : TopLevelWindows())
    if (!m_windowsBefore.count(top) && IsWindowVisible(top)) popupShown = true;
  ASSERT_TRUE(popupShown);
  DestroyAndCheck();
  ExpectANewControlPlays();
}

// Playing and paused are states of real playback: the graph's own threads run meanwhile.
class RealMediaDestroyTest : public DestroyChecks<RealMediaHost> {};

TEST_F(RealMediaDestroyTest, AControlThatPlaysOrIsPausedStopsAndGoes) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    Create({{"ShowErrorPopup", CComVariant(false)}});
    m_seen.clear();
    EXPECT_EQ(CallLong("Open", {CComVariant(Media("tone.ogg").c_str())}), 1);
    ASSERT_TRUE(WaitFor("Play()"));
    ASSERT_TRUE(WaitForState(PLAYER_PLAYING));
    if (paused) {
      EXPECT_EQ(CallLong("Pause"), 0);
      ASSERT_TRUE(WaitForState(PLAYER_PAUSED));
    }
    DestroyAndCheck();
  }
  Create({{"ShowErrorPopup", CComVariant(false)}});
  m_seen.clear();
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("tone.ogg").c_str())}), 1);
  EXPECT_TRUE(WaitFor("Play()")) << "a new control after the others went";
}

}  // namespace
