// The class library's window object: creation through handler virtuals, Default and the window's
// own procedure, the framework's default child class, permanent and temporary objects, and the
// end of a window as the object sees it.
#include <gmock/gmock.h>

#include "platform/core/ManualClock.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using namespace uitest;

// Records which handlers ran, with what, and lets a test refuse creation.
class RecordingWnd : public CWnd {
 public:
  // One line per handler run, in order, so a test can compare the whole sequence and notice extra
  // or missing calls.
  std::vector<std::string> calls;
  bool refuseCreate = false;
  // Starts out non-null so that a null found later proves PostNcDestroy ran and saw the handle
  // already cleared.
  HWND windowAtNcDestroy = reinterpret_cast<HWND>(1);

 protected:
  int OnCreate(LPCREATESTRUCT create) override {
    calls.push_back("OnCreate " + std::string(create->lpszName ? create->lpszName : ""));
    // The call is recorded before the refusal, so a refused creation still shows up. Returning -1
    // from OnCreate makes the creation fail.
    return refuseCreate ? -1 : CWnd::OnCreate(create);
  }
  void OnSize(UINT type, int cx, int cy) override {
    calls.push_back("OnSize " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    CWnd::OnSize(type, cx, cy);
  }
  void OnDestroy() override {
    calls.push_back("OnDestroy");
    CWnd::OnDestroy();
  }
  void OnLButtonDblClk(UINT, CPoint point) override {
    calls.push_back("OnLButtonDblClk " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  void OnVScroll(UINT code, UINT position, CScrollBar* bar) override {
    // The suffix tells whether the handler was given a scroll bar object or null.
    calls.push_back("OnVScroll " + std::to_string(code) + " " + std::to_string(position) + (bar ? " bar" : " null"));
  }
  void OnContextMenu(CWnd* wnd, CPoint point) override {
    calls.push_back(std::string("OnContextMenu ") + (wnd == this ? "self " : "other ") + std::to_string(point.x) +
                    "," + std::to_string(point.y));
  }
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override {
    calls.push_back(std::string("OnSetCursor ") + (wnd == this ? "self " : "other ") + std::to_string(hitTest) + " " +
                    MessageName(message));
    // The base class still gets the message, so recording does not stop the cursor from being set.
    return CWnd::OnSetCursor(wnd, hitTest, message);
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
    calls.push_back("OnKeyDown " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
  }
  void PostNcDestroy() override {
    windowAtNcDestroy = m_hWnd;
    calls.push_back("PostNcDestroy");
  }
};

class CWndTest : public WatchedTest {
 protected:
  void SetUp() override {
    // Pumping comes before clearing: messages left over from earlier work are delivered now and
    // their log entries dropped, instead of turning up in the test's own log.
    PumpPending();
    ClearLog();
  }
};

TEST_F(CWndTest, CreationRunsTheHandlersAndTheEndLetsGoBeforePostNcDestroy) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 300, 300))));
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "bar", WS_VISIBLE, CRect(0, 284, 300, 300), CWnd::FromHandle(parent), 1042));
  HWND window = wnd.GetSafeHwnd();
  // WS_CHILD was not among the styles passed in, so Create must have added it.
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) << "Create makes child windows";
  EXPECT_EQ(GetDlgItem(parent, 1042), window);
  EXPECT_EQ(CWnd::FromHandle(window), &wnd);
  // FromHandle alone could return a temporary wrapper; the permanent lookup shows that the object
  // itself is tied to the window.
  EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
  EXPECT_EQ(wnd.GetParent()->GetSafeHwnd(), parent.get());
  ASSERT_TRUE(wnd.DestroyWindow());
  // The leading 0 in OnSize is SIZE_RESTORED, and the rectangle from (0, 284) to (300, 300) gives
  // 300x16.
  EXPECT_THAT(wnd.calls, ElementsAre("OnCreate bar", "OnSize 0 300x16", "OnDestroy", "PostNcDestroy"));
  EXPECT_EQ(wnd.windowAtNcDestroy, nullptr);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(CWndTest, RefusingInOnCreateFailsCreate) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent")));
  RecordingWnd wnd;
  wnd.refuseCreate = true;
  EXPECT_FALSE(wnd.Create(nullptr, "refused", WS_VISIBLE, CRect(0, 0, 10, 10), CWnd::FromHandle(parent), 1));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  // A refused window gets neither OnSize nor OnDestroy, but PostNcDestroy still runs, so cleanup
  // placed there also covers failed creation.
  EXPECT_THAT(wnd.calls, ElementsAre("OnCreate refused", "PostNcDestroy"));
  EXPECT_EQ(GetDlgItem(parent, 1), nullptr);
}

TEST_F(CWndTest, TheDefaultChildClassDeliversDoubleClicksAndShowsTheArrow) {
  // With the clock under the test's control, a slow run cannot push the two clicks too far apart
  // to count as a double click.
  plat::ScopedManualClock clock;
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 200, 200))));
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_VISIBLE, CRect(10, 10, 110, 110), CWnd::FromHandle(parent), 5));
  // Set to another shape first, so that finding the arrow later shows the mouse over the window
  // changed it.
  SetCursor(LoadCursorA(nullptr, IDC_HAND));
  for (int click = 0; click < 2; ++click) {
    Headless().Click(CPoint(30, 40), plat::MouseButton::Left);
    PumpPending();
  }
  EXPECT_EQ(Headless().Cursor(), plat::CursorShape::Arrow);
  // The child's corner is at (10, 10), so a click at (30, 40) arrives as 20,30 in its own
  // coordinates. Two clicks must give exactly one double click.
  EXPECT_EQ(std::count(wnd.calls.begin(), wnd.calls.end(), "OnLButtonDblClk 20,30"), 1);
  // No background brush: erasing is left to the window.
  EXPECT_EQ(wnd.SendMessage(WM_ERASEBKGND, 0, 0), 0);
  wnd.DestroyWindow();
}

TEST_F(CWndTest, HandlersGetTheMessagesUnpacked) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 200, 200))));
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), CWnd::FromHandle(parent), 5));
  // Drops the calls made during creation, leaving only the four messages sent below.
  wnd.calls.clear();
  // The low word is the scroll code 5 and the high word the position 37. The sender is the parent
  // window, not a scroll bar, and the handler is expected to get null.
  wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(5, 37), reinterpret_cast<LPARAM>(parent.get()));
  // Both halves are 0xFFFF and must be read as signed 16-bit values, giving -1,-1 and not
  // 65535,65535.
  wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
  wnd.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // The low word of 0x00480001 is the repeat count 1, and the high word 0x0048 arrives as flags
  // 72. VK_UP is 38.
  wnd.SendMessage(WM_KEYDOWN, VK_UP, 0x00480001);
  EXPECT_THAT(wnd.calls, ElementsAre("OnVScroll 5 37 null", "OnContextMenu self -1,-1",
                                     "OnSetCursor self 1 WM_MOUSEMOVE", "OnKeyDown 38 1 72"));
  wnd.DestroyWindow();
}

// A CWnd over a window of the logging class: Default and DefWindowProc hand messages on to the
// window's own procedure, with the parameters the message came with.
class DefaultingWnd : public CWnd {
 protected:
  // Both handlers ignore their arguments, so the values that reach the window's procedure must
  // come from the message being handled.
  void OnTimer(UINT_PTR) override { Default(); }
  void OnSize(UINT, int, int) override { Default(); }
};

TEST_F(CWndTest, DefaultPassesTheOriginalMessageToTheWindowsOwnProcedure) {
  HWND window = MakeWindow(WindowRecipe("own").Style(WS_POPUP));
  DefaultingWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(window));
  EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
  ClearLog();
  wnd.SendMessage(WM_TIMER, 77, 0);
  wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(12, 34));
  // DefaultingWnd has no handler for this message, so it checks that unhandled messages reach the
  // window's procedure as well.
  wnd.SendMessage(WM_USER + 9, 1, 2);
  std::vector<Logged> log = TakeLog();
  // An assertion, since the entries are indexed right after and a shorter log would be read past
  // its end.
  ASSERT_THAT(Sequence(log), ElementsAre("own WM_TIMER", "own WM_SIZE", "own WM_USER+9"));
  EXPECT_EQ(log[0].wParam, 77u);
  EXPECT_EQ(log[1].lParam, MAKELPARAM(12, 34));
  // After this the object has no hold on the window: the next message goes straight to the
  // window's procedure, the permanent lookup finds nothing, and the test must destroy the window
  // itself.
  EXPECT_EQ(wnd.UnsubclassWindow(), window);
  ClearLog();
  SendMessageA(window, WM_USER, 0, 0);
  EXPECT_THAT(Sequence(TakeLog()), ElementsAre("own WM_USER"));
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
  DestroyWindow(window);
}

TEST_F(CWndTest, WindowsWithoutAnObjectGetAWrapperThatLastsWithTheWindow) {
  WindowGuard window(MakeWindow(WindowRecipe("plain")));
  CWnd* wrapper = CWnd::FromHandle(window);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetSafeHwnd(), window.get());
  // Asking again gives the same wrapper, yet the permanent lookup below finds none: the wrapper is
  // temporary.
  EXPECT_EQ(CWnd::FromHandle(window), wrapper);
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  EXPECT_EQ(CWnd::GetDesktopWindow()->GetSafeHwnd(), GetDesktopWindow());
}

TEST_F(CWndTest, AttachTiesWithoutTakingMessagesAndTheObjectsEndDestroysItsWindow) {
  HWND window = MakeWindow(WindowRecipe("attached"));
  {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Attach(window));
    // The refused temporary object ends with this statement and must not take the window with it,
    // as the IsWindow check below confirms.
    EXPECT_FALSE(RecordingWnd().Attach(window)) << "a window has one permanent object";
    SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
    // Attach leaves the window's procedure in place, so the key message does not reach the
    // object's handlers.
    EXPECT_TRUE(wnd.calls.empty());
    // Detaching gives the window up before the object ends, which is why it outlives this block.
    EXPECT_EQ(wnd.Detach(), window);
    EXPECT_TRUE(IsWindow(window));
  }
  EXPECT_TRUE(IsWindow(window));
  {
    RecordingWnd wnd;
    // Nothing is detached this time, so the object's destructor destroys the window at the end of
    // the block.
    ASSERT_TRUE(wnd.SubclassWindow(window));
  }
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
