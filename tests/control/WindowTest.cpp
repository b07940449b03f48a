// The control's window: the bar and the busy animation laid out on a resize, the bar hidden by
// ShowControlBar, and the cursor over the picture while media is open.
#include "control/ControlFixture.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowApi.h"
#include "resources/Resource.h"

namespace {

using controltest::ControlTest;

// GetWindowRect reports screen coordinates, so shifting the child's rectangle by the parent's
// top-left corner gives its place measured from that corner.
CRect ClientRectIn(HWND parent, HWND child) {
  CRect rect;
  GetWindowRect(child, &rect);
  CRect origin;
  GetWindowRect(parent, &origin);
  rect.OffsetRect(-origin.left, -origin.top);
  return rect;
}

TEST_F(ControlTest, AResizeLaysOutTheBarAndCentresTheAnimation) {
  Create();
  ::MoveWindow(Window(), 0, 0, 300, 216, TRUE);
  Pump();
  // The bar spans the full width and takes the bottom 16 rows: 216 - 16 = 200.
  EXPECT_EQ(ClientRectIn(Window(), Ctrl().GetControlBar().GetSafeHwnd()), CRect(0, 200, 300, 216));
  HWND animation = GetDlgItem(Window(), IDC_ANIMATION);
  ASSERT_NE(animation, nullptr);
  // The 32 by 32 animation is centred in the 300 by 200 area above the bar: (300 - 32) / 2 = 134
  // and (200 - 32) / 2 = 84.
  EXPECT_EQ(ClientRectIn(Window(), animation), CRect(134, 84, 166, 116));

  Put("ShowControlBar", CComVariant(false));
  ::MoveWindow(Window(), 0, 0, 300, 200, TRUE);
  Pump();
  // A hidden bar gets an empty rectangle. The window is now 200 high, so the picture area matches
  // the earlier one and the animation must keep its place.
  EXPECT_TRUE(ClientRectIn(Window(), Ctrl().GetControlBar().GetSafeHwnd()).IsRectEmpty());
  EXPECT_EQ(ClientRectIn(Window(), animation), CRect(134, 84, 166, 116));
}

TEST_F(ControlTest, TheCursorTypeChoosesTheCursorWhileMediaIsOpen) {
  Create();
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR hand = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_HANDCURSOR));
  ASSERT_NE(hand, nullptr);
  auto cursorAfterRequest = [this] {
    // Clearing the cursor first means GetCursor shows what this request set, not what an earlier
    // one left.
    SetCursor(nullptr);
    ::SendMessageA(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window()), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  Put("CursorType", CComVariant(static_cast<short>(2)));
  EXPECT_NE(cursorAfterRequest(), hand) << "no media open";
  OpenClip();
  EXPECT_EQ(cursorAfterRequest(), hand);
  Put("CursorType", CComVariant(static_cast<short>(1)));
  EXPECT_EQ(cursorAfterRequest(), arrow);
}

}  // namespace
