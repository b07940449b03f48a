// The whole control bar drawn the way the bar draws itself (an off-screen bitmap of the client
// area, row fills for the gradient, polygons, pen strokes for the digits, copied in one blit),
// checked at the pixels its coordinates promise and written as a snapshot to look at.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/GdiTestSupport.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr COLORREF kOutline = RGB(196, 196, 196);
constexpr COLORREF kDigits = RGB(175, 175, 255);

void Gradient(CDC& dc, int shade, int width, int x, int height, COLORREF tint = CLR_INVALID) {
  int half = height / 2;
  auto channel = [&](int i, int v) {
    return static_cast<BYTE>(i < half ? MulDiv(i, v, half) : v - MulDiv(i - half, v, half));
  };
  for (int i = 0; i < 2 * half; ++i) {
    BYTE r = channel(i, tint == CLR_INVALID ? shade : GetRValue(tint));
    BYTE g = channel(i, tint == CLR_INVALID ? shade : GetGValue(tint));
    BYTE b = channel(i, tint == CLR_INVALID ? shade : GetBValue(tint));
    dc.FillSolidRect(x - 2, i, width + 2, 1, RGB(r, g, b));
  }
}

void Shape(CDC& dc, const std::vector<POINT>& points, COLORREF fill) {
  CBrush brush(fill);
  CBrush* old = dc.SelectObject(&brush);
  dc.Polygon(points.data(), static_cast<int>(points.size()));
  dc.SelectObject(old);
}

void Stroke(CDC& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// "00:00:00" as seven-segment glyphs in the rectangle (x, 2, x + 60, 14): segment length 4,
// thickness 1; the colons come out empty at this size.
void Digits(CDC& dc, int left) {
  const int L = 4, t = 1;
  const char* text = "00:00:00";
  int x = left;
  for (int i = 0; text[i]; ++i) {
    if (i > 0) x += text[i] == ':' ? L + t : text[i - 1] == ':' ? L + 1 : L + 4 * t;
    CPen pen(PS_SOLID, t, kDigits);
    CPen* old = dc.SelectObject(&pen);
    if (text[i] == '0') {
      Stroke(dc, x + 2 * t, t, x + L, t);
      Stroke(dc, x + L + t, 2 * t, x + L + t, L + 2 * t);
      Stroke(dc, x + L + t, L + 4 * t, x + L + t, 2 * L + 3 * t);
      Stroke(dc, x + 2 * t, 2 * L + 4 * t, x + L, 2 * L + 4 * t);
      Stroke(dc, x + t, L + 4 * t, x + t, 2 * L + 3 * t);
      Stroke(dc, x + t, 2 * t, x + t, L + 2 * t);
    } else {
      Stroke(dc, x + 4 * t, L, x + L / 2 + 2 * t, L);
      Stroke(dc, x + 4 * t, 2 * L + t, x + L / 2 + 2 * t, 2 * L + t);
    }
    dc.SelectObject(old);
  }
}

TEST(ControlBarPictureTest, TheBarsPrimitivesLandOnTheirPixels) {
  gditest::SurfaceDc window(400, 16, RGB(255, 0, 255));
  CDC* target = CDC::FromHandle(window.Get());
  {
    CDC bar;
    ASSERT_TRUE(bar.CreateCompatibleDC(target));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(target, 400, 16));
    CBitmap* oldBitmap = bar.SelectObject(&bitmap);
    CPen outline(PS_SOLID, 1, kOutline);
    CPen* oldPen = bar.SelectObject(&outline);

    Gradient(bar, 128, 400, 0, 16);
    Shape(bar, {{2, 4}, {10, 8}, {2, 12}}, RGB(0, 255, 0));
    Shape(bar, {{17, 3}, {20, 3}, {20, 13}, {17, 13}}, RGB(128, 128, 128));
    Shape(bar, {{24, 3}, {27, 3}, {27, 13}, {24, 13}}, RGB(128, 128, 128));
    Shape(bar, {{36, 4}, {44, 4}, {44, 12}, {36, 12}}, RGB(255, 0, 0));
    Gradient(bar, 0, 8, 186, 16, RGB(255, 128, 128));  // the thumb at position 50 of 100
    Digits(bar, 324);
    Shape(bar, {{386, 4}, {389, 4}, {392, 1}, {392, 14}, {389, 11}, {386, 11}}, RGB(255, 255, 0));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* before = bar.SelectObject(&red);
    Stroke(bar, 385, 1, 398, 14);
    Stroke(bar, 385, 14, 398, 1);
    bar.SelectObject(before);

    target->BitBlt(0, 0, 400, 16, &bar, 0, 0, SRCCOPY);
    bar.SelectObject(oldPen);
    bar.SelectObject(oldBitmap);
  }
  const plat::Surface& pixels = window.Pixels();
  gditest::Snapshot(pixels, "control-bar", 4);

  // The gradient in the seek area: black at the top, full shade at row 8, fading below.
  const int shades[16] = {0, 16, 32, 48, 64, 80, 96, 112, 128, 112, 96, 80, 64, 48, 32, 16};
  for (int y = 0; y < 16; ++y)
    EXPECT_EQ(pixels.PixelAt(100, y), RGB(shades[y], shades[y], shades[y])) << "row " << y;
  // The thumb's strip covers columns 184 to 193.
  EXPECT_EQ(pixels.PixelAt(183, 8), RGB(128, 128, 128));
  for (int x = 184; x <= 193; ++x) EXPECT_EQ(pixels.PixelAt(x, 8), RGB(255, 128, 128)) << x;
  EXPECT_EQ(pixels.PixelAt(194, 8), RGB(128, 128, 128));
  // The first digit's strokes: the top one covers x + 2 and x + 3 and leaves out x + 4; the
  // sides run from rows 2 to 5 and 8 to 10. The colons at 13 and 31 would stroke column
  // x + 4 alone, with no length, so those columns stay empty.
  for (int x : {326, 327}) EXPECT_EQ(pixels.PixelAt(x, 1), kDigits) << x;
  EXPECT_EQ(pixels.PixelAt(328, 1), RGB(16, 16, 16));
  for (int y : {2, 5, 8, 10}) {
    EXPECT_EQ(pixels.PixelAt(325, y), kDigits) << y;
    EXPECT_EQ(pixels.PixelAt(329, y), kDigits) << y;
  }
  EXPECT_NE(pixels.PixelAt(325, 6), kDigits);
  for (int x : {341, 359})
    for (int y = 0; y < 16; ++y) EXPECT_NE(pixels.PixelAt(x, y), kDigits) << x << "," << y;
  for (int x : {352, 353}) EXPECT_EQ(pixels.PixelAt(x, 12), kDigits) << "the fifth glyph at 350";
  // Shapes: fill inside, outline on their edges.
  EXPECT_EQ(pixels.PixelAt(5, 8), RGB(0, 255, 0));
  EXPECT_EQ(pixels.PixelAt(2, 8), kOutline);
  EXPECT_EQ(pixels.PixelAt(40, 8), RGB(255, 0, 0));
  EXPECT_EQ(pixels.PixelAt(44, 12), kOutline);
  EXPECT_EQ(pixels.PixelAt(390, 8), RGB(255, 255, 0));
  EXPECT_EQ(pixels.PixelAt(391, 8), RGB(255, 0, 0)) << "the mute cross";
}

}  // namespace
