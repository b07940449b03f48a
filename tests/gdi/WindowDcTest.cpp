// The class library's window DCs on real windows of the layer: CClientDC and CWindowDC give
// their DC back to the window system when they go, CPaintDC paints the invalid part, and none of
// them leaves its DC for the CDC part to delete.
#include <gtest/gtest.h>

#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWindowDC.h"
#include "platform/gdi/SurfaceDC.h"

namespace {

class Popup : public CWnd {
 public:
  Popup() {
    EXPECT_TRUE(CreateEx(0, nullptr, "popup", WS_POPUP | WS_VISIBLE, 10, 10, 120, 40, nullptr,
                         nullptr));
  }
};

TEST(WindowDcTest, ClientAndWindowDcsAreGivenBackWhenTheyGo) {
  Popup popup;
  HDC client = nullptr, whole = nullptr;
  {
    CClientDC dc(&popup);
    client = dc.m_hDC;
    ASSERT_NE(client, nullptr);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 120, 40));
    dc.FillSolidRect(0, 0, 120, 40, RGB(1, 2, 3));
  }
  {
    CWindowDC dc(&popup);
    whole = dc.m_hDC;
    EXPECT_NE(whole, nullptr);
  }
  // Already deleted by the window system: nothing is left to delete twice.
  EXPECT_FALSE(plat::DeleteSurfaceDC(client));
  EXPECT_FALSE(plat::DeleteSurfaceDC(whole));
  EXPECT_EQ(CDC::FromHandle(client), nullptr);
}

TEST(WindowDcTest, APaintDcCoversTheInvalidArea) {
  Popup popup;
  popup.ValidateRect(nullptr);
  CRect invalid(5, 6, 50, 30);
  popup.InvalidateRect(&invalid, FALSE);
  HDC painted = nullptr;
  {
    CPaintDC dc(&popup);
    painted = dc.m_hDC;
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(CRect(dc.m_ps.rcPaint), invalid);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, invalid);
  }
  EXPECT_FALSE(plat::DeleteSurfaceDC(painted));
}

// Without a window, a client DC is the screen's (true colour, drawing reaches nothing) and a
// paint DC holds nothing.
TEST(WindowDcTest, WithoutAWindowOnlyTheClientDcHoldsTheScreen) {
  CClientDC client(nullptr);
  CPaintDC paint(nullptr);
  ASSERT_NE(client.m_hDC, nullptr);
  EXPECT_EQ(32, client.GetDeviceCaps(BITSPIXEL));
  EXPECT_EQ(paint.m_hDC, nullptr);
  EXPECT_FALSE(paint.TextOut(0, 0, CString("x")));
}

}  // namespace
