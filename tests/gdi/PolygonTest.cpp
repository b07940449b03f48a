// Filled polygons: the brush fills the pixels whose centres are inside (alternate rule, left and
// top edges in, right and bottom edges out), then the pen outlines the closed figure. The
// control bar's shapes are checked at their own coordinates.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/GdiTestSupport.h"

namespace {

using gditest::SurfaceDc;

constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kOutline = RGB(196, 196, 196);

struct Shape {
  const char* name;
  std::vector<POINT> points;
  COLORREF fill;
  CPoint topLeft;                    // of the picture
  std::vector<std::string> picture;  // 'o' outline, '#' fill, '.' background
};

// Draws as the bar does: a solid brush made for the shape, the surface's 1-pixel outline pen.
void DrawShape(HDC dc, const Shape& shape) {
  HPEN pen = CreatePen(PS_SOLID, 1, kOutline);
  HBRUSH brush = CreateSolidBrush(shape.fill);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  EXPECT_TRUE(Polygon(dc, shape.points.data(), static_cast<int>(shape.points.size())));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(PolygonTest, ControlBarShapesHaveThePlatformsFillAndOutlinePixels) {
  // The bar is 16 pixels high; the play/pause button spans x 0 to 32 (mid 16), the stop
  // button 32 to 48, and the volume button sits at x 0 in an item repaint.
  const Shape shapes[] = {
      {"play triangle", {{2, 4}, {10, 8}, {2, 12}}, RGB(0, 255, 0), {0, 3},
       {"............",
        "..oo........",
        "..o#oo......",
        "..o###oo....",
        "..o#####oo..",
        "..o######oo.",
        "..o####oo...",
        "..o##oo.....",
        "..ooo.......",
        "..o.........",
        "............"}},
      {"pause bars", {{17, 3}, {20, 3}, {20, 13}, {17, 13}}, RGB(255, 255, 0), {16, 2},
       {"......",
        ".oooo.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".o##o.",
        ".oooo.",
        "......"}},
      {"stop square", {{36, 4}, {44, 4}, {44, 12}, {36, 12}}, RGB(255, 0, 0), {35, 3},
       {"...........",
        ".ooooooooo.",
        ".o#######o.",
        ".o#######o.",
        ".o#######o.",
        ".o#######o.",
        ".o#######o.",
        ".o#######o.",
        ".o#######o.",
        ".ooooooooo.",
        "..........."}},
      {"speaker", {{2, 4}, {5, 4}, {8, 1}, {8, 14}, {5, 11}, {2, 11}}, RGB(255, 255, 0), {0, 0},
       {"..........",
        "........o.",
        ".......oo.",
        "......o#o.",
        "..oooo##o.",
        "..o#####o.",
        "..o#####o.",
        "..o#####o.",
        "..o#####o.",
        "..o#####o.",
        "..o#####o.",
        "..oooo##o.",
        "......o#o.",
        ".......oo.",
        "........o.",
        ".........."}},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    SurfaceDc dc(48, 16, kBackground);
    DrawShape(dc.Get(), shape);
    EXPECT_EQ(gditest::Mismatch(dc.Pixels(), shape.topLeft, shape.picture,
                                {{'.', kBackground}, {'o', kOutline}, {'#', shape.fill}}),
              "");
    gditest::Snapshot(dc.Pixels(), std::string("polygon-") + shape.name, 12);
  }
}

TEST(PolygonTest, TheMuteCrossIsTwoDiagonalsWithoutTheirEndPoints) {
  SurfaceDc dc(16, 16, kBackground);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc.Get(), red);
  MoveToEx(dc.Get(), 1, 1, nullptr);
  LineTo(dc.Get(), 14, 14);
  MoveToEx(dc.Get(), 1, 14, nullptr);
  LineTo(dc.Get(), 14, 1);
  SelectObject(dc.Get(), old);
  DeleteObject(red);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool onCross = x >= 1 && x <= 13 && (y == x || y == 15 - x);
      EXPECT_EQ(dc.Pixels().PixelAt(x, y), onCross ? RGB(255, 0, 0) : kBackground)
          << "at " << x << "," << y;
    }
  }
}

TEST(PolygonTest, PixelCentresDecideWhereEdgesCrossBetweenOrOnThem) {
  struct Case {
    const char* name;
    std::vector<POINT> points;
    std::vector<std::string> picture;  // from (0, 0)
  };
  const Case cases[] = {
      // Edges crossing rows between pixel centres: a centre left of the right edge is inside.
      {"slopes of 8 in 3", {{1, 0}, {9, 3}, {1, 6}},
       {"..........",
        ".###......",
        ".######...",
        ".########.",
        ".######...",
        ".###......",
        ".........."}},
      // Centres exactly on an edge: in on the left edge, out on the right one.
      {"slopes of 1 in 2", {{4, 0}, {8, 8}, {0, 8}},
       {".........",
        "....#....",
        "...##....",
        "...###...",
        "..####...",
        "..#####..",
        ".######..",
        ".#######.",
        "........."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceDc dc(10, 10, kBackground);
    SelectObject(dc.Get(), GetStockObject(NULL_PEN));
    SelectObject(dc.Get(), GetStockObject(WHITE_BRUSH));
    ASSERT_TRUE(Polygon(dc.Get(), c.points.data(), static_cast<int>(c.points.size())));
    EXPECT_EQ(gditest::Mismatch(dc.Pixels(), CPoint(0, 0), c.picture,
                                {{'.', kBackground}, {'#', RGB(255, 255, 255)}}),
              "");
  }
}

TEST(PolygonTest, AlternateFillLeavesEvenlyWoundPartsEmpty) {
  // One outline around the square and, through a bridge, once more around the inner square in
  // the same direction: the inner square is crossed twice, so it stays empty.
  SurfaceDc dc(10, 10, kBackground);
  SelectObject(dc.Get(), GetStockObject(NULL_PEN));
  SelectObject(dc.Get(), GetStockObject(WHITE_BRUSH));
  const POINT points[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0},
                          {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
  ASSERT_TRUE(Polygon(dc.Get(), points, 10));
  EXPECT_EQ(gditest::Mismatch(dc.Pixels(), CPoint(0, 0),
                              {"########..",
                               "########..",
                               "##....##..",
                               "##....##..",
                               "##....##..",
                               "##....##..",
                               "########..",
                               "########..",
                               ".........."},
                              {{'.', kBackground}, {'#', RGB(255, 255, 255)}}),
            "");
}

TEST(PolygonTest, ShapesSharingAnEdgeShareNoPixelAndLeaveNoGap) {
  // Two triangles that make up one square, each filled alone: every pixel of the square is
  // covered by exactly one of them, also the centres that lie on the shared diagonal.
  const std::vector<POINT> halves[] = {{{0, 0}, {8, 0}, {0, 8}}, {{8, 0}, {8, 8}, {0, 8}}};
  int covered[8][8] = {};
  for (const auto& half : halves) {
    SurfaceDc dc(12, 10, kBackground);
    SelectObject(dc.Get(), GetStockObject(NULL_PEN));
    SelectObject(dc.Get(), GetStockObject(WHITE_BRUSH));
    Polygon(dc.Get(), half.data(), 3);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        if (dc.Pixels().PixelAt(x, y) != RGB(255, 255, 255)) continue;
        ASSERT_TRUE(x < 8 && y < 8) << "outside the square at " << x << "," << y;
        ++covered[y][x];
      }
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(covered[y][x], 1) << "at " << x << "," << y;
}

TEST(PolygonTest, FewerThanTwoPointsAreRefused) {
  SurfaceDc dc(4, 4, kBackground);
  const POINT one[] = {{1, 1}};
  EXPECT_FALSE(Polygon(dc.Get(), one, 1));
  EXPECT_FALSE(Polygon(dc.Get(), nullptr, 3));
  // Two points make a figure with no inside: just the pen, both ways.
  const POINT two[] = {{0, 1}, {3, 1}};
  SelectObject(dc.Get(), GetStockObject(WHITE_PEN));
  EXPECT_TRUE(Polygon(dc.Get(), two, 2));
  EXPECT_EQ(gditest::Mismatch(dc.Pixels(), CPoint(0, 0), {"....", "####", "...."},
                              {{'.', kBackground}, {'#', RGB(255, 255, 255)}}),
            "");
}

}  // namespace
