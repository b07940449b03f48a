// Lines as the platform draws them: thin pens leave out the last point and take the nearest
// pixel at each step; wide pens cover the pixels within half their width, ends included.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gdi/GdiTestSupport.h"

namespace {

using gditest::SurfaceDc;

// Has to equal the colour of the stock WHITE_PEN, or the lines drawn with that pen would not count
// as lit.
constexpr COLORREF kInk = RGB(255, 255, 255);
constexpr COLORREF kPaper = RGB(0, 0, 0);

// Returns the points row by row from the top, left to right within a row; Sorted uses the same
// order.
std::vector<CPoint> LitPixels(plat::Surface& surface) {
  std::vector<CPoint> lit;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      if (surface.PixelAt(x, y) == kInk) lit.push_back(CPoint(x, y));
  return lit;
}

// Lets the cases list their points in any order. Duplicates stay, so a point listed twice would
// make the comparison fail.
std::vector<CPoint> Sorted(std::vector<CPoint> points) {
  std::sort(points.begin(), points.end(),
            [](const CPoint& a, const CPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return points;
}

// The pixel left out is the end point, not the rightmost or lowest one, so each direction is drawn
// both ways and the two results differ at their ends.
TEST(LineTest, ThinLinesLeaveOutTheirLastPixel) {
  struct Case {
    const char* name;
    CPoint from, to;
    std::vector<CPoint> pixels;
  };
  // The steep line moves 2 columns in 5 rows, so x is 0, 0.4, 0.8, 1.2 and 1.6 and rounds to 0, 0,
  // 1, 1, 2. The shallow one reaches y = 0.5 at x = 2, the tie.
  const Case cases[] = {
      {"horizontal", {1, 2}, {6, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {"horizontal leftwards", {6, 4}, {1, 4}, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
      {"vertical", {8, 1}, {8, 6}, {{8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}}},
      {"vertical upwards", {8, 6}, {8, 1}, {{8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}},
      {"diagonal", {1, 6}, {5, 10}, {{1, 6}, {2, 7}, {3, 8}, {4, 9}}},
      {"anti-diagonal", {10, 6}, {6, 10}, {{10, 6}, {9, 7}, {8, 8}, {7, 9}}},
      {"steep", {0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      // Exactly halfway between two rows the upper pixel is taken, in both directions.
      {"shallow with a tie", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {"shallow with a tie, backwards", {4, 1}, {0, 0}, {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {"one pixel long", {3, 3}, {4, 3}, {{3, 3}}},
      {"no length", {3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceDc dc(12, 12, kPaper);
    SelectObject(dc.Get(), GetStockObject(WHITE_PEN));
    ASSERT_TRUE(MoveToEx(dc.Get(), c.from.x, c.from.y, nullptr));
    ASSERT_TRUE(LineTo(dc.Get(), c.to.x, c.to.y));
    EXPECT_EQ(LitPixels(dc.Pixels()), Sorted(c.pixels));
    POINT position;
    // MoveToEx hands back the position it replaces. That is the line's end point, even though its
    // pixel was not drawn.
    MoveToEx(dc.Get(), 0, 0, &position);
    EXPECT_EQ(CPoint(position), c.to);
  }
}

// Each line starts on the pixel its predecessor left out, and the last one ends at (2, 2), which
// the first has already drawn.
TEST(LineTest, JoinedThinLinesCloseAFigureWithoutGapsOrOverlaps) {
  SurfaceDc dc(10, 10, kPaper);
  SelectObject(dc.Get(), GetStockObject(WHITE_PEN));
  MoveToEx(dc.Get(), 2, 2, nullptr);
  for (CPoint p : {CPoint(7, 2), CPoint(7, 7), CPoint(2, 7), CPoint(2, 2)}) LineTo(dc.Get(), p.x, p.y);
  EXPECT_EQ(gditest::Mismatch(dc.Pixels(), CPoint(0, 0),
                              {"..........",
                               "..........",
                               "..######..",
                               "..#....#..",
                               "..#....#..",
                               "..#....#..",
                               "..#....#..",
                               "..######..",
                               ".........."},
                              {{'.', kPaper}, {'#', kInk}}),
            "");
}

TEST(LineTest, WidePensCoverHalfTheirWidthEachSideAndBothEnds) {
  struct Case {
    const char* name;
    int width;
    CPoint from, to;
    std::vector<std::string> picture;  // rows 2 to 8, columns 0 to 10
  };
  // At width 3 the line covers rows 4 to 6 and reaches from column 1 to 9, one pixel past each
  // end. At width 2 it covers rows 4 and 5 only.
  const Case cases[] = {
      // Odd widths are centred; round ends reach past both end points.
      {"width 3", 3, {2, 5}, {8, 5},
       {"...........", "...........", ".#########.", ".#########.", ".#########.",
        "...........", "..........."}},
      // Even widths keep the extra pixel above, as an edge that faces up is inside.
      {"width 2", 2, {2, 5}, {8, 5},
       {"...........", "...........", "..#######..", ".########..", "...........",
        "...........", "..........."}},
      {"width 2, vertical", 2, {5, 3}, {5, 7},
       {".....#.....", "....##.....", "....##.....", "....##.....", "....##.....",
        "....##.....", "..........."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceDc dc(11, 11, kPaper);
    HPEN pen = CreatePen(PS_SOLID, c.width, kInk);
    ASSERT_NE(pen, nullptr);
    HGDIOBJ old = SelectObject(dc.Get(), pen);
    MoveToEx(dc.Get(), c.from.x, c.from.y, nullptr);
    LineTo(dc.Get(), c.to.x, c.to.y);
    // The offset makes the first string row 2 of the surface.
    EXPECT_EQ(gditest::Mismatch(dc.Pixels(), CPoint(0, 2), c.picture,
                                {{'.', kPaper}, {'#', kInk}}),
              "");
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc.Get(), old);
    EXPECT_TRUE(DeleteObject(pen));
  }
}

// The distance of 4,000,000,000 does not fit a 32-bit int, and stepping through every pixel would
// take far too long; only columns 5 to 14 can be lit.
TEST(LineTest, LinesAreClippedToTheVisiblePartAndFarCoordinatesStayCheap) {
  // Only the middle columns are visible; the line reaches far beyond the surface both ways.
  SurfaceDc dc(20, 5, kPaper, {CRect(5, 0, 15, 5)});
  SelectObject(dc.Get(), GetStockObject(WHITE_PEN));
  MoveToEx(dc.Get(), -2000000000, 2, nullptr);
  LineTo(dc.Get(), 2000000000, 2);
  EXPECT_EQ(gditest::Mismatch(dc.Pixels(), CPoint(0, 0),
                              {"....................",
                               "....................",
                               ".....##########.....",
                               "...................."},
                              {{'.', kPaper}, {'#', kInk}}),
            "");
}

// LineTo still reports success with this pen; only the pixels stay untouched.
TEST(LineTest, TheNullPenDrawsNothing) {
  SurfaceDc dc(8, 8, kPaper);
  SelectObject(dc.Get(), GetStockObject(NULL_PEN));
  MoveToEx(dc.Get(), 0, 0, nullptr);
  EXPECT_TRUE(LineTo(dc.Get(), 7, 7));
  EXPECT_TRUE(LitPixels(dc.Pixels()).empty());
}

}  // namespace
