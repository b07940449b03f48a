// Solid fills and the plain copy between DCs: exact rectangles, clipping to the visible part
// and to both surfaces, and the off-screen pattern of drawing into a memory bitmap and copying
// it to a window DC.
#include <gtest/gtest.h>

#include "gdi/GdiTestSupport.h"
#include "platform/gdi/CDC.h"

namespace {

using gditest::SurfaceDc;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

TEST(FillTest, FillSolidRectFillsExactlyItsRectangleAndSetsTheBackgroundColour) {
  SurfaceDc surface(10, 10, kBlack);
  CDC* dc = CDC::FromHandle(surface.Get());
  ASSERT_NE(dc, nullptr);
  dc->FillSolidRect(2, 3, 4, 5, kRed);
  EXPECT_EQ(dc->GetBkColor(), kRed);
  // Partly off the surface, as the bar's gradient rows start at x - 2.
  dc->FillSolidRect(-2, 9, 5, 1, kBlue);
  EXPECT_EQ(gditest::Mismatch(surface.Pixels(), CPoint(0, 0),
                              {"..........",
                               "..........",
                               "..........",
                               "..####....",
                               "..####....",
                               "..####....",
                               "..####....",
                               "..####....",
                               "..........",
                               "bbb......."},
                              {{'.', kBlack}, {'#', kRed}, {'b', kBlue}}),
            "");
}

TEST(FillTest, FillRectUsesTheBrushAndTheNullBrushPaintsNothing) {
  SurfaceDc surface(6, 4, kBlack);
  HBRUSH green = CreateSolidBrush(kGreen);
  const RECT rect = {1, 1, 4, 3};
  EXPECT_EQ(FillRect(surface.Get(), &rect, green), 1);
  const RECT all = {0, 0, 6, 4};
  EXPECT_EQ(FillRect(surface.Get(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  // A rectangle whose right edge comes first is empty.
  const RECT backwards = {5, 0, 0, 4};
  FillRect(surface.Get(), &backwards, green);
  EXPECT_EQ(gditest::Mismatch(surface.Pixels(), CPoint(0, 0), {"......", ".###..", ".###..", "......"},
                              {{'.', kBlack}, {'#', kGreen}}),
            "");
  EXPECT_EQ(FillRect(surface.Get(), &rect, nullptr), 0);
  EXPECT_TRUE(DeleteObject(green));
}

TEST(FillTest, AWindowDcDrawsOnlyInsideItsVisibleRectanglesFromItsOrigin) {
  // A child window at (3, 1) of its top-level surface, of which two pieces are visible.
  SurfaceDc surface(12, 6, kBlack, {CRect(3, 1, 6, 5), CRect(8, 1, 11, 3)}, CPoint(3, 1));
  CDC* dc = CDC::FromHandle(surface.Get());
  dc->FillSolidRect(0, 0, 100, 100, kRed);
  EXPECT_EQ(gditest::Mismatch(surface.Pixels(), CPoint(0, 0),
                              {"............",
                               "...###..###.",
                               "...###..###.",
                               "...###......",
                               "...###......",
                               "............"},
                              {{'.', kBlack}, {'#', kRed}}),
            "");
  RECT box;
  EXPECT_EQ(dc->GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(CRect(box), CRect(0, 0, 8, 4));
}

// A memory DC with a 6 x 4 bitmap in two colours: the left half red, the right half blue.
struct Picture {
  CDC memory;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  explicit Picture(CDC* compatible) {
    EXPECT_TRUE(memory.CreateCompatibleDC(compatible));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(compatible, 6, 4));
    old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 3, 4, kRed);
    memory.FillSolidRect(3, 0, 3, 4, kBlue);
  }
  ~Picture() { memory.SelectObject(old); }
};

TEST(BlitTest, CopiesToAnOffsetClippedToTheTargetAndTheSource) {
  SurfaceDc surface(8, 6, kBlack, {CRect(0, 0, 8, 5)});
  CDC* target = CDC::FromHandle(surface.Get());
  Picture picture(target);
  // Starts left of the target and asks for more than the source has.
  EXPECT_TRUE(target->BitBlt(-1, 2, 10, 10, &picture.memory, 0, 0, SRCCOPY));
  EXPECT_EQ(gditest::Mismatch(surface.Pixels(), CPoint(0, 0),
                              {"........",
                               "........",
                               "rrbbb...",
                               "rrbbb...",
                               "rrbbb...",
                               "........"},
                              {{'.', kBlack}, {'r', kRed}, {'b', kBlue}}),
            "");
  // From inside the source: its columns 2 to 4 land at x = 6 and beyond, cut by the target.
  EXPECT_TRUE(target->BitBlt(6, 0, 3, 1, &picture.memory, 2, 0, SRCCOPY));
  EXPECT_EQ(gditest::Mismatch(surface.Pixels(), CPoint(0, 0), {"......rb"},
                              {{'.', kBlack}, {'r', kRed}, {'b', kBlue}}),
            "");
  EXPECT_FALSE(target->BitBlt(0, 0, 2, 2, &picture.memory, 0, 0, 0x00EE0086));
  EXPECT_FALSE(target->BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(BlitTest, AnOffscreenPictureOfTheClipBoxLandsWhereTheClipBoxIs) {
  // A paint DC whose invalid part is (10, 20, 110, 70): the surface is made for that box.
  SurfaceDc surface(130, 80, kBlack, {CRect(10, 20, 110, 70)});
  CDC* target = CDC::FromHandle(surface.Get());
  CRect box;
  ASSERT_EQ(target->GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(10, 20, 110, 70));
  {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(target));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(target, box.Width(), box.Height()));
    BITMAP info;
    ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 100);
    EXPECT_EQ(info.bmHeight, 50);
    EXPECT_EQ(info.bmBitsPixel, 32);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 100, 50, kGreen);
    target->BitBlt(box.left, box.top, box.Width(), box.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  for (CPoint p : {CPoint(10, 20), CPoint(109, 69), CPoint(60, 45)})
    EXPECT_EQ(surface.Pixels().PixelAt(p.x, p.y), kGreen) << p.x << "," << p.y;
  for (CPoint p : {CPoint(9, 20), CPoint(110, 69), CPoint(10, 19), CPoint(60, 70)})
    EXPECT_EQ(surface.Pixels().PixelAt(p.x, p.y), kBlack) << p.x << "," << p.y;
}

TEST(BlitTest, ACopyWithinOneSurfaceReadsThePixelsAsTheyWereBefore) {
  SurfaceDc surface(8, 1, kBlack);
  for (int x = 0; x < 8; ++x) surface.Pixels().SetPixelAt(x, 0, RGB(x, 0, 0));
  ASSERT_TRUE(BitBlt(surface.Get(), 2, 0, 6, 1, surface.Get(), 0, 0, SRCCOPY));
  const BYTE expected[] = {0, 1, 0, 1, 2, 3, 4, 5};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetRValue(surface.Pixels().PixelAt(x, 0)), expected[x]);
}

TEST(BlitTest, MonochromeBitmapsConvertThroughTheBackgroundAndTextColours) {
  SurfaceDc surface(4, 2, kBlack);
  HDC memory = CreateCompatibleDC(surface.Get());
  // Compatible with a memory DC that still has its first bitmap: monochrome.
  HBITMAP mono = CreateCompatibleBitmap(memory, 4, 1);
  BITMAP info;
  ASSERT_EQ(GetObject(mono, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(memory, mono);

  // Colour to monochrome: the source's background colour becomes white, the rest black.
  surface.Pixels().SetPixelAt(0, 0, kRed);
  surface.Pixels().SetPixelAt(1, 0, kBlue);
  surface.Pixels().SetPixelAt(2, 0, kRed);
  SetBkColor(surface.Get(), kRed);
  BitBlt(memory, 0, 0, 4, 1, surface.Get(), 0, 0, SRCCOPY);
  // Monochrome to colour: black becomes the target's text colour, white its background.
  SetTextColor(surface.Get(), kGreen);
  SetBkColor(surface.Get(), kBlue);
  BitBlt(surface.Get(), 0, 1, 4, 1, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(gditest::Mismatch(surface.Pixels(), CPoint(0, 1), {"bgbg"},
                              {{'g', kGreen}, {'b', kBlue}}),
            "");

  SelectObject(memory, old);
  EXPECT_TRUE(DeleteObject(mono));
  EXPECT_TRUE(DeleteDC(memory));
}

}  // namespace
