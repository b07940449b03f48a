// The off-screen surface: where its copy lands, what bounds it takes from the target's clip box,
// the outline pen it selects, and what it does when it cannot be ready or the target prints.
#include <gtest/gtest.h>

#include "platform/gdi/CDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWnd.h"
#include "widgets/COffscreenDC.h"
#include "widgets/WidgetTestSupport.h"

namespace {

using namespace widgettest;

constexpr COLORREF kTarget = RGB(0, 0, 255);
constexpr COLORREF kPaint = RGB(255, 255, 0);

// The columns of row `y` that hold `colour`, as [first, last]; {-1, -1} when none.
std::pair<int, int> ColumnsOf(const plat::Surface& pixels, int y, COLORREF colour) {
  // Only the two extremes are kept, so the pair also spans pixels of other colours lying between
  // them.
  int first = -1, last = -1;
  for (int x = 0; x < pixels.Width(); ++x)
    if (pixels.PixelAt(x, y) == colour) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

TEST(OffscreenDcTest, TheCopyLandsAtTheBoundsAndOnlyThere) {
  SurfaceDc target(400, 16, kTarget);
  {
    // The right edge is exclusive, so 324 - 48 gives 276 columns. The inner block matters: the
    // copy to the target is made when the surface is destroyed at the closing brace.
    COffscreenDC surface(target.Dc(), 1, PS_SOLID, RGB(196, 196, 196), CRect(48, 0, 324, 16));
    ASSERT_TRUE(surface.IsReady());
    // The caller draws relative to the bounds' top-left: columns 0 to 275 of the surface.
    surface.FillSolidRect(0, 0, 276, 16, kPaint);
    // Column 300 is past the surface's last column, 275; unclipped, the fill would start at 48 +
    // 300 = 348 on the target.
    surface.FillSolidRect(300, 0, 50, 16, RGB(255, 0, 0));
    EXPECT_EQ(target.Pixels().PixelAt(100, 8), kTarget) << "nothing reaches the target before the copy";
  }
  for (int y : {0, 15}) EXPECT_EQ(ColumnsOf(target.Pixels(), y, kPaint), std::make_pair(48, 323));
  EXPECT_EQ(ColumnsOf(target.Pixels(), 8, RGB(255, 0, 0)).first, -1) << "drawing beyond the bounds is clipped";
  EXPECT_EQ(target.Pixels().PixelAt(324, 8), kTarget);
}

TEST(OffscreenDcTest, ShapesGetTheOutlinePenUnlessTheCallerSelectsAnother) {
  SurfaceDc target(20, 20, kTarget);
  {
    COffscreenDC surface(target.Dc(), 1, PS_SOLID, RGB(196, 196, 196), CRect(0, 0, 20, 20));
    ASSERT_TRUE(surface.IsReady());
    surface.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    // The brush is declared after the surface and so is destroyed before it. The old brush must be
    // selected back first, or the surface would be left holding a deleted one.
    CBrush* old = surface.SelectObject(&brush);
    const POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    surface.Polygon(square, 4);
    surface.SelectObject(old);
  }
  EXPECT_EQ(target.Pixels().PixelAt(2, 7), RGB(196, 196, 196));
  EXPECT_EQ(target.Pixels().PixelAt(7, 7), RGB(0, 255, 0));
}

// A window whose WM_PAINT runs a surface with bounds (0,0,0,0) over its paint DC.
class ClipBoxWindow : public CWnd {
 public:
  CRect bounds;

 protected:
  void OnPaint() override {
    CPaintDC dc(this);
    // Declared after the paint DC, so it is destroyed first and copies while that DC is still
    // open.
    COffscreenDC surface(&dc, 1, PS_SOLID, RGB(196, 196, 196), CRect());
    bounds = surface.GetBounds();
    if (surface.IsReady()) surface.FillSolidRect(0, 0, 400, 400, kPaint);
  }
};

class OffscreenWindowTest : public coretest::WatchedTest {};

TEST_F(OffscreenWindowTest, EmptyBoundsTakeThePaintDcsClipBox) {
  RecordingParent parent(CRect(100, 100, 300, 200));
  ClipBoxWindow window;
  ASSERT_TRUE(window.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), parent.Wnd(), 7));
  PumpPending();
  {
    // PumpPending has already run the first, full paint. Covering its colour here means that
    // kPaint found later can only come from the partial repaint.
    CDC* dc = window.GetDC();
    dc->FillSolidRect(0, 0, 200, 100, kTarget);
    window.ReleaseDC(dc);
  }
  const CRect invalid(10, 20, 110, 70);
  window.InvalidateRect(&invalid, FALSE);
  // Paints before it returns, so the recorded bounds can be read straight away.
  window.UpdateWindow();
  EXPECT_EQ(window.bounds, invalid);
  std::shared_ptr<plat::Surface> shown = Shown(parent.Handle());
  // The 100 x 50 bitmap lands at (10, 20).
  EXPECT_EQ(ColumnsOf(*shown, 20, kPaint), std::make_pair(10, 109));
  // 20 + 50 - 1 = 69 is the last painted row; 19 and 70 are the nearest rows outside.
  EXPECT_EQ(ColumnsOf(*shown, 69, kPaint), std::make_pair(10, 109));
  EXPECT_EQ(ColumnsOf(*shown, 19, kPaint).first, -1);
  EXPECT_EQ(ColumnsOf(*shown, 70, kPaint).first, -1);
  window.DestroyWindow();
}

TEST(OffscreenDcTest, WithoutABitmapNothingIsDrawnOrCopied) {
  SurfaceDc target(40, 20, kTarget);
  {
    // The width is 10 - 30 = -20 and the height 5 - 10 = -5, a size no bitmap can have.
    COffscreenDC surface(target.Dc(), 1, PS_SOLID, RGB(196, 196, 196), CRect(30, 10, 10, 5));
    EXPECT_FALSE(surface.IsReady());
  }
  EXPECT_EQ(ColumnsOf(target.Pixels(), 8, kTarget), std::make_pair(0, 39));
}

TEST(OffscreenDcTest, WithoutAPenItIsNotReadyButTheBitmapIsStillCopied) {
  SurfaceDc target(40, 20, kTarget);
  {
    // 99 is none of GDI's pen styles, while the 20 x 20 bounds are fine for a bitmap. So IsReady
    // is false here although drawing still reaches the target.
    COffscreenDC surface(target.Dc(), 1, 99, RGB(196, 196, 196), CRect(0, 0, 20, 20));
    EXPECT_FALSE(surface.IsReady());
    surface.FillSolidRect(0, 0, 20, 20, kPaint);
  }
  EXPECT_EQ(ColumnsOf(target.Pixels(), 8, kPaint), std::make_pair(0, 19));
}

TEST(OffscreenDcTest, APrintingTargetIsDrawnStraightThroughAndKeepsItsHandles) {
  SurfaceDc target(40, 20, kTarget);
  CDC printer;
  ASSERT_TRUE(printer.Attach(target.Get()));
  printer.m_bPrinting = TRUE;
  {
    COffscreenDC surface(&printer, 1, PS_SOLID, RGB(196, 196, 196), CRect(0, 0, 20, 20));
    EXPECT_FALSE(surface.IsReady());
    EXPECT_TRUE(surface.IsPrinting());
    EXPECT_EQ(surface.GetSafeHdc(), target.Get());
    surface.FillSolidRect(0, 0, 10, 10, kPaint);
    EXPECT_EQ(target.Pixels().PixelAt(5, 5), kPaint);
  }
  // The target's DC survives the surface.
  printer.FillSolidRect(30, 0, 10, 10, RGB(255, 0, 0));
  EXPECT_EQ(target.Pixels().PixelAt(35, 5), RGB(255, 0, 0));
  // A CDC deletes the DC it still holds when it is destroyed. The handle belongs to the SurfaceDc,
  // whose destructor expects to delete it itself, so the second wrapper has to let go.
  printer.Detach();
}

}  // namespace
