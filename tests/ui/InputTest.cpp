// Input from the presenter to windows: hit-testing through children, activation by clicks,
// capture, double clicks on the layer's clock, the context menu, focus and keys, and cursors.
#include <gmock/gmock.h>

#include "platform/core/ManualClock.h"
#include "platform/display/ScreenInput.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Resources.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using plat::MouseButton;
using namespace uitest;

// Fixture for tests that feed synthetic input to the headless display, pump the queue so the
// windows receive it, and compare the message log with an expected sequence. The log is shared by
// all of a test's windows, so set-up calls such as creating, activating or focusing a window must
// be followed by a clear or a take before the part under test.
class InputTest : public WatchedTest {
 protected:
  void SetUp() override {
    // Pumping comes before clearing: messages still queued are dispatched and logged now, then
    // wiped. In the other order they would turn up in the test's first log.
    PumpPending();
    ClearLog();
  }

  // Moves the pointer there first, so the press and release are all that is logged.
  static void Click(CPoint screen, MouseButton button = MouseButton::Left) {
    Headless().MoveMouse(screen);
    PumpPending();
    // This also drops whatever was logged before the call, so a test has to take what it wants
    // first. After two clicks in a row, only the second click's messages are left to check.
    ClearLog();
    Headless().Press(button);
    Headless().Release(button);
    PumpPending();
  }

  // The one logged message `message`, which must be there exactly once.
  static Logged Only(const std::vector<Logged>& log, UINT message) {
    std::vector<Logged> found;
    for (const Logged& entry : log)
      if (entry.message == message) found.push_back(entry);
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value. With no match an empty Logged is returned instead of calling front() on an empty
    // vector; with several, the first one.
    EXPECT_EQ(found.size(), 1u) << MessageName(message);
    return found.empty() ? Logged{} : found.front();
  }
};

// Child rectangles are relative to their parent, so on the screen child starts at (110, 110) and
// inner at (115, 115). The press at (125, 125) therefore reaches inner at (10, 10), while (170,
// 170) is past inner's far corner at (155, 155) and lands in child at (60, 60). The hidden window
// covers all of top, so the two cases that expect top also show that invisible windows are passed
// over.
TEST_F(InputTest, ClicksGoToTheDeepestVisibleEnabledWindowUnderThePoint) {
  WindowGuard top(MakeWindow(WindowRecipe("top").Rect(CRect(100, 100, 300, 300))));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(10, 10, 110, 110)).Parent(top));
  HWND inner = MakeWindow(WindowRecipe("inner").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(5, 5, 45, 45)).Parent(child));
  MakeWindow(WindowRecipe("hidden").Style(WS_CHILD).Rect(CRect(0, 0, 200, 200)).Parent(top));
  MakeWindow(WindowRecipe("disabled").Style(WS_CHILD | WS_VISIBLE | WS_DISABLED).Rect(CRect(150, 10, 190, 50)).Parent(top));
  MakeWindow(WindowRecipe("transparent").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(20, 150, 60, 190)).Parent(top)
                 .Handle([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                   // HTTRANSPARENT sends the hit test on to what lies underneath. The window spans
                   // (120, 250) to (160, 290) on the screen, so the press at (130, 260) falls
                   // inside it and must still reach top.
                   if (m == WM_NCHITTEST) return HTTRANSPARENT;
                   return std::nullopt;
                 }));
  struct Case {
    const char* what;
    CPoint screen;
    const char* receiver;
    CPoint client;
  };
  const Case cases[] = {
      {"through two levels", CPoint(125, 125), "inner", CPoint(10, 10)},
      {"a child beside the inner one", CPoint(170, 170), "child", CPoint(60, 60)},
      {"a disabled child leaves it to its parent", CPoint(260, 120), "top", CPoint(160, 20)},
      {"a transparent child lets the window below have it", CPoint(130, 260), "top", CPoint(30, 160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Click(c.screen);
    std::vector<Logged> log = TakeLog();
    // One expected element proves two things: the right window got the press, and no other window
    // got one as well.
    EXPECT_THAT(Sequence(log, {WM_LBUTTONDOWN}), ElementsAre(std::string(c.receiver) + " WM_LBUTTONDOWN"));
    Logged down = Only(log, WM_LBUTTONDOWN);
    EXPECT_EQ(CPoint(GET_X_LPARAM(down.lParam), GET_Y_LPARAM(down.lParam)), c.client);
    // The key state sent with a press already includes the button that is going down.
    EXPECT_EQ(down.wParam & MK_LBUTTON, MK_LBUTTON);
  }
  (void)inner;
}

TEST_F(InputTest, AClickOnAnInactiveWindowActivatesItBeforeTheButtonMessage) {
  WindowGuard first(MakeWindow(WindowRecipe("first").Rect(CRect(0, 0, 100, 100))));
  WindowGuard second(MakeWindow(WindowRecipe("second").Rect(CRect(200, 0, 300, 100))));
  // Gives the activation to first explicitly, so that the press has a window to take it from.
  SetActiveWindow(first);
  Headless().MoveMouse(CPoint(250, 50));
  PumpPending();
  ClearLog();
  // Press alone instead of Click, because the sequence below is unfiltered and a release would add
  // its own messages to it.
  Headless().Press(MouseButton::Left);
  PumpPending();
  std::vector<Logged> log = TakeLog();
  // The whole order is fixed here: the hit test and the question whether to activate come first,
  // then the old window is deactivated before the new one is activated, then the focus moves, and
  // only after that come the cursor and the button message.
  EXPECT_THAT(Sequence(log), ElementsAre("second WM_NCHITTEST", "second WM_MOUSEACTIVATE", "first WM_NCACTIVATE",
                                         "first WM_ACTIVATE", "second WM_NCACTIVATE", "second WM_ACTIVATE",
                                         "first WM_KILLFOCUS", "second WM_SETFOCUS", "second WM_SETCURSOR",
                                         "second WM_LBUTTONDOWN"));
  // WM_MOUSEACTIVATE packs two values into lParam: the hit-test result in the low word and the
  // mouse message that caused it in the high word.
  EXPECT_EQ(LOWORD(Only(log, WM_MOUSEACTIVATE).lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(Only(log, WM_MOUSEACTIVATE).lParam), WM_LBUTTONDOWN);
  EXPECT_EQ(GetActiveWindow(), second.get());
  EXPECT_EQ(GetFocus(), second.get());
  // Ends the press, so the button is not left down when the test finishes.
  Headless().Release(MouseButton::Left);
  PumpPending();
}

// Activation and delivery of the press are independent, and the four answers cover each
// combination. MA_ACTIVATEANDEAT, for example, must make the window active and yet leave no
// WM_LBUTTONDOWN in the log.
TEST_F(InputTest, TheAnswerToMouseActivateDecidesActivationAndTheClick) {
  struct Case {
    LRESULT answer;
    bool activates;
    bool delivered;
  };
  for (const Case& c : {Case{MA_ACTIVATE, true, true}, Case{MA_ACTIVATEANDEAT, true, false},
                        Case{MA_NOACTIVATE, false, true}, Case{MA_NOACTIVATEANDEAT, false, false}}) {
    SCOPED_TRACE(c.answer);
    WindowGuard other(MakeWindow(WindowRecipe("other").Rect(CRect(0, 0, 50, 50))));
    WindowGuard clicked(MakeWindow(WindowRecipe("clicked").Rect(CRect(100, 0, 200, 100)).Handle(
        [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (m == WM_MOUSEACTIVATE) return c.answer;
          return std::nullopt;
        })));
    // With other active beforehand, clicked can only become active through the click.
    SetActiveWindow(other);
    Click(CPoint(150, 50));
    EXPECT_EQ(GetActiveWindow() == clicked.get(), c.activates);
    EXPECT_EQ(Sequence(TakeLog(), {WM_LBUTTONDOWN}).size(), c.delivered ? 1u : 0u);
  }
}

TEST_F(InputTest, TheCapturedWindowGetsTheMouseEverywhereInItsOwnCoordinates) {
  WindowGuard left(MakeWindow(WindowRecipe("left").Rect(CRect(0, 0, 90, 90))));
  WindowGuard captor(MakeWindow(WindowRecipe("captor").Rect(CRect(100, 100, 200, 200))));
  Headless().MoveMouse(CPoint(150, 150));
  PumpPending();
  EXPECT_EQ(SetCapture(captor), nullptr);
  ClearLog();
  // Across the window's edge and over another window, the moves stay with the captor.
  Headless().MoveMouse(CPoint(50, 60));
  PumpPending();
  Headless().Release(MouseButton::Left);
  PumpPending();
  std::vector<Logged> log = TakeLog();
  // The unfiltered log shows that a captured move skips the hit test and the cursor message, and
  // that left sees nothing although the pointer is over it.
  EXPECT_THAT(Sequence(log), ElementsAre("captor WM_MOUSEMOVE", "captor WM_LBUTTONUP"));
  Logged move = Only(log, WM_MOUSEMOVE);
  // The captor's origin is (100, 100), so the screen point (50, 60) becomes (-50, -40).
  // GET_X_LPARAM and GET_Y_LPARAM keep the sign; LOWORD would turn -50 into 65486.
  EXPECT_EQ(CPoint(GET_X_LPARAM(move.lParam), GET_Y_LPARAM(move.lParam)), CPoint(-50, -40));

  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // One pixel away from the last position, so the pointer really moves. WM_CAPTURECHANGED heads
  // the next log because ReleaseCapture sent it after the previous log was taken.
  Headless().MoveMouse(CPoint(51, 60));
  PumpPending();
  EXPECT_THAT(Sequence(TakeLog()), ElementsAre("captor WM_CAPTURECHANGED", "left WM_NCHITTEST", "left WM_SETCURSOR",
                                               "left WM_MOUSEMOVE"));
}

TEST_F(InputTest, APressActivatesAlsoWhileAWindowHoldsTheCapture) {
  WindowGuard other(MakeWindow(WindowRecipe("other").Rect(CRect(300, 0, 350, 50))));
  WindowGuard captor(MakeWindow(WindowRecipe("captor").Rect(CRect(0, 0, 100, 100))));
  SetActiveWindow(other);
  Headless().MoveMouse(CPoint(50, 50));
  PumpPending();
  SetCapture(captor);
  ClearLog();
  Headless().Press(MouseButton::Left);
  Headless().Release(MouseButton::Left);
  PumpPending();
  EXPECT_EQ(GetActiveWindow(), captor.get());
  // WM_SETCURSOR is in the filter to prove its absence: a press under capture asks about
  // activation but does not ask for a cursor.
  EXPECT_THAT(Sequence(TakeLog(), {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}),
              ElementsAre("captor WM_MOUSEACTIVATE", "captor WM_LBUTTONDOWN"));
  ReleaseCapture();
}

TEST_F(InputTest, TakingTheCaptureTellsTheWindowThatHadIt) {
  WindowGuard first(MakeWindow(WindowRecipe("first")));
  WindowGuard second(MakeWindow(WindowRecipe("second")));
  SetCapture(first);
  ClearLog();
  EXPECT_EQ(SetCapture(second), first.get());
  std::vector<Logged> log = TakeLog();
  EXPECT_THAT(Sequence(log), ElementsAre("first WM_CAPTURECHANGED"));
  // The window losing the capture learns from lParam which window takes it.
  EXPECT_EQ(log.front().lParam, reinterpret_cast<LPARAM>(second.get()));
  // Destroying the captor must clear the capture, or later mouse input would be routed to a dead
  // handle.
  DestroyWindow(second);
  EXPECT_EQ(GetCapture(), nullptr);
}

// Both limits are tested at their edge: 500 ms still pairs two clicks and 501 does not, an offset
// of 2 pixels still pairs and 3 does not. Each failing case breaks just one condition, so a wrong
// result points at the rule concerned.
TEST_F(InputTest, DoubleClicksNeedTheClassTheTimeAndTheDistance) {
  // Time moves only through AdvanceClock, which makes the delay exact however long the pumping
  // takes.
  plat::ScopedManualClock clock;
  struct Case {
    const char* what;
    bool doubleClickClass;
    uint64_t delayMs;
    int dx;
    const char* second;
  };
  const Case cases[] = {
      {"quick and close", true, 500, 2, "w WM_LBUTTONDBLCLK"},
      {"too slow", true, 501, 0, "w WM_LBUTTONDOWN"},
      {"too far", true, 10, 3, "w WM_LBUTTONDOWN"},
      {"class without CS_DBLCLKS", false, 10, 0, "w WM_LBUTTONDOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowGuard window(MakeWindow(WindowRecipe("w").Class(c.doubleClickClass ? DoubleClickClass() : LoggingClass())
                                      .Rect(CRect(0, 0, 100, 100))));
    Click(CPoint(50, 50));
    plat::AdvanceClock(c.delayMs);
    Click(CPoint(50 + c.dx, 50));
    EXPECT_THAT(Sequence(TakeLog(), {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), ElementsAre(c.second));
    // Puts the next case's first click well beyond the 500 ms limit, so it cannot pair with this
    // case's last one.
    plat::AdvanceClock(1000);
  }
}

// The clock never advances and the pointer stays put, so the third click meets the time and
// distance rules as well. It is a plain press only because a double click uses up the click before
// it; otherwise every further click would count as a double one.
TEST_F(InputTest, TheClickAfterADoubleClickStartsAfresh) {
  plat::ScopedManualClock clock;
  WindowGuard window(MakeWindow(WindowRecipe("w").Class(DoubleClickClass()).Rect(CRect(0, 0, 100, 100))));
  Click(CPoint(10, 10), MouseButton::Right);
  Click(CPoint(10, 10), MouseButton::Right);
  EXPECT_THAT(Sequence(TakeLog(), {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}), ElementsAre("w WM_RBUTTONDBLCLK"));
  Click(CPoint(10, 10), MouseButton::Right);
  EXPECT_THAT(Sequence(TakeLog(), {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}), ElementsAre("w WM_RBUTTONDOWN"));
}

TEST_F(InputTest, TheContextMenuComesFromTheRightButtonAndTheKeysAndGoesUpToTheParent) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(100, 100, 300, 300))));
  // Placed along the parent's bottom edge, from (100, 284) to (300, 300) on the screen, so the
  // click at (150, 290) hits the child and the parent can get the menu message only by its being
  // passed up.
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(0, 184, 200, 200)).Parent(parent));
  Click(CPoint(150, 290), MouseButton::Right);
  std::vector<Logged> log = TakeLog();
  EXPECT_THAT(Sequence(log, {WM_RBUTTONUP, WM_CONTEXTMENU}),
              ElementsAre("child WM_RBUTTONUP", "child WM_CONTEXTMENU", "parent WM_CONTEXTMENU"));
  for (const Logged& entry : log) {
    if (entry.message != WM_CONTEXTMENU) continue;
    // Both copies of the message carry the same data: the parent still sees the child as the
    // window clicked, and the position stays in screen coordinates, not client ones.
    EXPECT_EQ(entry.wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(CPoint(GET_X_LPARAM(entry.lParam), GET_Y_LPARAM(entry.lParam)), CPoint(150, 290));
  }

  SetFocus(child);
  // The menu key and Shift+F10 are the two keyboard requests and must behave alike.
  for (auto keys : {std::pair{VK_APPS, plat::KeyModifiers::None}, std::pair{VK_F10, plat::KeyModifiers::Shift}}) {
    SCOPED_TRACE(keys.first);
    ClearLog();
    Headless().Key(keys.first, keys.second);
    PumpPending();
    log = TakeLog();
    EXPECT_THAT(Sequence(log, {WM_CONTEXTMENU}), ElementsAre("child WM_CONTEXTMENU", "parent WM_CONTEXTMENU"));
    for (const Logged& entry : log) {
      if (entry.message == WM_CONTEXTMENU) {
        // A request from the keyboard has no pointer position, which (-1, -1) signals.
        EXPECT_EQ(CPoint(GET_X_LPARAM(entry.lParam), GET_Y_LPARAM(entry.lParam)), CPoint(-1, -1));
      }
    }
  }
  ClearLog();
  Headless().Key(VK_F10);
  PumpPending();
  EXPECT_THAT(Sequence(TakeLog(), {WM_CONTEXTMENU}), ElementsAre()) << "F10 alone is no menu request";
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndNotToDisabledOnes) {
  WindowGuard top(MakeWindow(WindowRecipe("top")));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(0, 0, 20, 20)).Parent(top));
  SetActiveWindow(top);
  ClearLog();
  // SetFocus returns the previous holder, so this also shows that activating top had given it the
  // focus.
  EXPECT_EQ(SetFocus(child), top.get());
  EXPECT_THAT(Sequence(TakeLog()), ElementsAre("top WM_KILLFOCUS", "child WM_SETFOCUS"));
  Headless().Key(VK_SPACE);
  PumpPending();
  std::vector<Logged> log = TakeLog();
  EXPECT_THAT(Sequence(log, {WM_KEYDOWN, WM_KEYUP}), ElementsAre("child WM_KEYDOWN", "child WM_KEYUP"));
  EXPECT_EQ(Only(log, WM_KEYDOWN).wParam, static_cast<WPARAM>(VK_SPACE));

  // Disabling the focus window takes the focus away; the keys then go to the active window
  // as system keys, as the platform does without a focus.
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  ClearLog();
  Headless().Key('M');
  PumpPending();
  // Both key messages are in the filter, so a plain WM_KEYDOWN to any window would fail the test
  // too.
  EXPECT_THAT(Sequence(TakeLog(), {WM_KEYDOWN, WM_SYSKEYDOWN}), ElementsAre("top WM_SYSKEYDOWN"));
}

TEST_F(InputTest, DisabledTopLevelWindowsGetNoInput) {
  WindowGuard window(MakeWindow(WindowRecipe("off").Style(WS_POPUP | WS_VISIBLE | WS_DISABLED)));
  Click(CPoint(50, 50));
  // Unfiltered on purpose: not even a hit test or an activation question may reach a disabled
  // window.
  EXPECT_THAT(Sequence(TakeLog()), ElementsAre());
}

// The popup hides itself from inside its own deactivation, while the activation is still changing
// hands. The expected sequence shows that this nested hide neither deactivates the popup a second
// time nor activates the owner twice, and that the press still arrives.
TEST_F(InputTest, APopupThatHidesWhenDeactivatedGoesAwayOnAClickOnItsOwner) {
  WindowGuard owner(MakeWindow(WindowRecipe("owner").Rect(CRect(0, 0, 200, 200))));
  HWND popupHandle = MakeWindow(WindowRecipe("popup").Style(WS_POPUP).ExStyle(WS_EX_DLGMODALFRAME)
                                     .Rect(CRect(300, 0, 330, 80)).Parent(owner)
                                     .Handle([](HWND w, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                                       // A zero wParam means the window is being deactivated.
                                       // Without that test the popup would also hide while it is
                                       // being activated.
                                       if (m == WM_NCACTIVATE && !wParam) ShowWindow(w, SW_HIDE);
                                       return std::nullopt;
                                     }));
  WindowGuard popup(popupHandle);
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), popup.get());
  Click(CPoint(100, 100));
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_EQ(GetActiveWindow(), owner.get());
  EXPECT_THAT(Sequence(TakeLog(), {WM_NCACTIVATE, WM_SHOWWINDOW, WM_LBUTTONDOWN}),
              ElementsAre("popup WM_NCACTIVATE", "popup WM_SHOWWINDOW", "owner WM_NCACTIVATE",
                          "owner WM_LBUTTONDOWN"));
}

TEST_F(InputTest, HidingTheActiveWindowActivatesItsOwner) {
  WindowGuard owner(MakeWindow(WindowRecipe("owner")));
  WindowGuard popup(MakeWindow(WindowRecipe("popup").Style(WS_POPUP).Parent(owner)));
  ShowWindow(popup, SW_SHOW);
  // Fatal, because the check after hiding would prove nothing if the popup had never been active.
  ASSERT_EQ(GetActiveWindow(), popup.get());
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner.get());
}

// The display gives the keyboard to whichever window the layer activates, also when a popup
// goes and its owner takes the activation back.
TEST_F(InputTest, TheDisplaysKeyboardGoesToTheActiveWindow) {
  WindowGuard owner(MakeWindow(WindowRecipe("owner")));
  EXPECT_EQ(Headless().FocusedWindow(), owner.get());
  WindowGuard popup(MakeWindow(WindowRecipe("popup").Style(WS_POPUP).Parent(owner)));
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(Headless().FocusedWindow(), popup.get());
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(Headless().FocusedWindow(), owner.get());
  WindowGuard menu(MakeWindow(WindowRecipe("menu").Style(WS_POPUP).ExStyle(WS_EX_NOACTIVATE).Parent(owner)));
  ShowWindow(menu, SW_SHOWNOACTIVATE);
  EXPECT_EQ(Headless().FocusedWindow(), owner.get()) << "a window shown without activation takes no keys";
}

// A window manager or the user switching programs activates a window: the layer follows, as a
// click would, except for windows that cannot be active; another program's window leaves none
// of ours active.
TEST_F(InputTest, TheDesktopsActivationIsFollowedWhereAWindowCanBeActive) {
  WindowGuard owner(MakeWindow(WindowRecipe("owner")));
  WindowGuard other(MakeWindow(WindowRecipe("other").Rect(CRect(200, 0, 300, 100))));
  WindowGuard menu(MakeWindow(WindowRecipe("menu").Style(WS_POPUP).ExStyle(WS_EX_NOACTIVATE).Parent(owner)));
  ShowWindow(menu, SW_SHOWNOACTIVATE);
  WindowGuard off(MakeWindow(WindowRecipe("off").Style(WS_POPUP | WS_VISIBLE | WS_DISABLED)));
  WindowGuard hidden(MakeWindow(WindowRecipe("hidden").Style(WS_POPUP)));
  // Hands the layer an activation event directly, without going through the headless display, as
  // if the desktop had announced it.
  auto activate = [](HWND window) {
    plat::ScreenInput input;
    input.kind = plat::InputKind::Activation;
    input.window = window;
    plat::DeliverScreenInput(input);
    PumpPending();
  };
  SetActiveWindow(other);
  PumpPending();
  ClearLog();
  activate(owner);
  EXPECT_EQ(GetActiveWindow(), owner.get());
  EXPECT_EQ(GetFocus(), owner.get());
  EXPECT_THAT(Sequence(TakeLog(), {WM_ACTIVATE}), ElementsAre("other WM_ACTIVATE", "owner WM_ACTIVATE"));
  // Each of the three is refused for its own reason: the no-activate style, being disabled, being
  // invisible.
  for (HWND refused : {menu.get(), off.get(), hidden.get()}) {
    activate(refused);
    EXPECT_EQ(GetActiveWindow(), owner.get()) << "activation of a window that cannot be active";
  }
  // Covers all three refusals at once, since the log was last taken before the loop: the owner
  // must not be deactivated and reactivated along the way.
  EXPECT_THAT(Sequence(TakeLog(), {WM_ACTIVATE}), ElementsAre());

  activate(nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  const std::vector<Logged> log = TakeLog();
  // Exactly one WM_ACTIVATE, and it is a deactivation, so no other window was activated in the
  // owner's place.
  EXPECT_EQ(LOWORD(Only(log, WM_ACTIVATE).wParam), WA_INACTIVE);
  activate(owner);
  EXPECT_EQ(GetActiveWindow(), owner.get());
  EXPECT_EQ(GetFocus(), owner.get());
}

TEST_F(InputTest, TheClassCursorShowsUnlessAParentDecidesFirst) {
  // A function-local static registers the class once per process, so running the test repeatedly
  // does not register the same name again.
  static LPCSTR s_hand = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_HAND);
    windowClass.lpszClassName = "JovHandWindow";
    RegisterClassA(&windowClass);
    return "JovHandWindow";
  }();
  bool parentDecides = false;
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 200, 200)).Handle(
      [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Default handling of WM_SETCURSOR in a child asks the parent first. Returning TRUE ends
        // it there, so the child's class cursor is not applied; the flag, captured by reference,
        // lets one window play both parts.
        if (m == WM_SETCURSOR && parentDecides) {
          SetCursor(LoadCursorA(nullptr, IDC_ARROW));
          return TRUE;
        }
        return std::nullopt;
      })));
  CreateWindowExA(0, s_hand, "", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent, nullptr, nullptr, nullptr);
  // Starts from the arrow, so that the hand seen below must come from the move.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  Headless().MoveMouse(CPoint(60, 60));
  PumpPending();
  EXPECT_EQ(Headless().Cursor(), plat::CursorShape::Hand);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  parentDecides = true;
  // The cursor is chosen again only when the mouse moves, so changing the flag needs a new
  // position to show its effect.
  Headless().MoveMouse(CPoint(61, 60));
  PumpPending();
  EXPECT_EQ(Headless().Cursor(), plat::CursorShape::Arrow);
}

TEST_F(InputTest, AModulesCursorResourceLoadsByIdAndShowsAsTheHand) {
  static const char* const kRows[] = {"#.", ".#"};
  static const plat::ArtColor kPalette[] = {{'#', 0, 0, 0, 255}, {'.', 0, 0, 0, 0}};
  // This table and the rows and palette it refers to are static, so they outlast the registration
  // made from them below.
  static const plat::CursorResource kCursors[] = {{204, POINT{1, 0}, plat::ImageArt{2, 2, kRows, kPalette}}};
  plat::ModuleResources resources;
  resources.cursors = kCursors;
  static int s_anchor;
  HINSTANCE module = plat::ModuleHandleOf(&s_anchor);
  ASSERT_TRUE(plat::RegisterModuleResources(module, resources));
  HCURSOR hand = LoadCursorA(module, MAKEINTRESOURCE(204));
  EXPECT_NE(hand, nullptr);
  // Loading the same id again yields the same handle, so handles can be compared, while an id that
  // is not registered gives null.
  EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCE(204)), hand);
  EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCE(205)), nullptr);
  // The predefined cursors are named by integer ids, not by text, so the string "IDC_ARROW" finds
  // nothing.
  EXPECT_EQ(LoadCursorA(nullptr, "IDC_ARROW"), nullptr);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SetCursor(hand);
  EXPECT_EQ(Headless().Cursor(), plat::CursorShape::Hand);
  // Puts a system cursor back before the module's resources are unregistered, so the current
  // cursor no longer depends on them.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(plat::UnregisterModuleResources(module));
}

}  // namespace
