// Fonts and text: the platform's faces map to installed ones, heights are sized the platform's
// way, text is placed by the top-left corner of its cell, and an opaque background covers
// exactly the text's extent.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/GdiTestSupport.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/FontFaces.h"

namespace {

using gditest::SurfaceDc;

constexpr COLORREF kBlack = RGB(0, 0, 0);

// Fields not passed in stay zero, which leaves the choice to the font mapper; a width of 0 keeps
// the face's natural proportions.
LOGFONT Description(const char* face, LONG height, LONG width = 0, LONG weight = 0) {
  LOGFONT font = {};
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfWeight = weight;
  // Copying at most LF_FACESIZE - 1 characters leaves the last one zero, so a name that is too
  // long is cut but still terminated.
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// The rectangle of pixels that differ from `background`; empty when none do.
CRect Ink(const plat::Surface& surface, COLORREF background) {
  // Starts empty, and a union with an empty rectangle gives the other one, so the first differing
  // pixel sets the box. Right and bottom are exclusive: a single pixel at 3,2 gives 3,2,4,3.
  CRect ink;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      if (surface.PixelAt(x, y) != background) ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
  return ink;
}

TEST(TextTest, ThePlatformsFacesResolveToTheirInstalledStandIns) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {{"Arial", "Liberation Sans"},
                        {"arial", "Liberation Sans"},
                        {"MS Sans Serif", "DejaVu Sans"}};
  // The second case differs from the first in letter case alone, so names must match without
  // regard to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const plat::InstalledFace* face = plat::FindInstalledFace(Description(c.face, 12));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->family, c.family);
  }
  // The thin weight of the countdown still finds the face.
  const plat::InstalledFace* thin = plat::FindInstalledFace(Description("Arial", 30, 13, 100));
  ASSERT_NE(thin, nullptr);
  EXPECT_EQ(thin->family, "Liberation Sans");
}

// A positive lfHeight is the height of the whole cell and must come back unchanged as the extent's
// cy. A negative one is the height of the characters alone, so -11 must give a cell of 12 to 14
// pixels.
TEST(TextTest, HeightsAreCellsWhenPositiveAndCharactersWhenNegative) {
  SurfaceDc surface(10, 10);
  for (LONG height : {10, 12, 22, 30}) {
    SCOPED_TRACE(height);
    LOGFONT description = Description("Arial", height);
    HFONT font = CreateFontIndirect(&description);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(surface.Get(), font);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32(surface.Get(), "0", 1, &size));
    EXPECT_EQ(size.cy, height);
    // The font is put back before its deletion so that it is not in use when it goes.
    SelectObject(surface.Get(), old);
    EXPECT_TRUE(DeleteObject(font));
  }
  // A character height leaves room above and below it, so the cell is taller.
  LOGFONT dialog = Description("MS Sans Serif", -11);
  HFONT font = CreateFontIndirect(&dialog);
  HGDIOBJ old = SelectObject(surface.Get(), font);
  SIZE size;
  GetTextExtentPoint32(surface.Get(), "0", 1, &size);
  EXPECT_GT(size.cy, 11);
  EXPECT_LE(size.cy, 14);
  SelectObject(surface.Get(), old);
  DeleteObject(font);
}

TEST(TextTest, TheDefaultFontFitsTheControlBarsTimeDisplay) {
  SurfaceDc surface(60, 16);
  CDC* dc = CDC::FromHandle(surface.Get());
  // No font is selected, so this measures the DC's default one. The leading blanks of the second
  // text count towards its width, and all three must fit the 60 pixels of the surface.
  for (const char* text : {"00:00:00", "     LIVE", "Buffering"}) {
    SCOPED_TRACE(text);
    CSize extent = dc->GetTextExtent(text);
    EXPECT_EQ(extent.cy, 12);
    EXPECT_GT(extent.cx, 20);
    EXPECT_LE(extent.cx, 60);
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(175, 175, 255));
  dc->TextOut(0, 0, CString("Buffering"));
  gditest::Snapshot(surface.Pixels(), "text-time-display", 8);
}

TEST(TextTest, AWidthNarrowsOrWidensTheGlyphs) {
  SurfaceDc surface(10, 10);
  CDC* dc = CDC::FromHandle(surface.Get());
  // Makes a font, measures the same ten characters with it and returns their width. The old font
  // goes back before the CFont leaves scope, since its destructor deletes the font. The check on
  // cy shows that a width must not alter the height.
  auto widthOf = [&](LONG height, LONG width) {
    CFont font;
    LOGFONT description = Description("Arial", height, width, FW_THIN);
    EXPECT_TRUE(font.CreateFontIndirect(&description));
    CFont* old = dc->SelectObject(&font);
    CSize extent = dc->GetTextExtent(" 00:00:05 ");
    dc->SelectObject(old);
    EXPECT_EQ(extent.cy, height);
    return extent.cx;
  };
  // The countdown of a wide and of a narrow control.
  int wide = widthOf(30, 13), narrow = widthOf(22, 10), natural = widthOf(30, 0);
  // Ten characters come to about 130 pixels at width 13 and about 100 at width 10. The tolerance
  // of 40 further down is wide because digits, colons and blanks differ from the average width.
  EXPECT_GT(wide, narrow);
  EXPECT_NE(wide, natural);
  // Ten characters of average width 13 come to about 130 pixels.
  EXPECT_NEAR(wide, 130, 40);
}

TEST(TextTest, OpaqueTextFillsExactlyItsExtentAndTransparentTextOnlyInks) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
    SurfaceDc surface(80, 40, kBlack);
    CDC* dc = CDC::FromHandle(surface.Get());
    CFont font;
    LOGFONT description = Description("Arial", 20);
    ASSERT_TRUE(font.CreateFontIndirect(&description));
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(mode);
    // Set in both modes on purpose: blue occurs neither in the black surface nor in the red text,
    // so any blue in the transparent picture must come from a painted background.
    dc->SetBkColor(RGB(0, 0, 255));
    dc->SetTextColor(RGB(255, 0, 0));
    ASSERT_TRUE(dc->TextOut(7, 9, CString("Hg 42")));
    CSize extent = dc->GetTextExtent(CString("Hg 42"));
    CRect cell(CPoint(7, 9), extent);
    CRect ink = Ink(surface.Pixels(), kBlack);
    if (mode == OPAQUE) {
      // Equality works both ways: a cell edge left unfilled makes the box smaller, and a pixel
      // painted outside makes it larger.
      EXPECT_EQ(ink, cell);
    } else {
      CRect inside;
      // IntersectRect answers FALSE for an empty result, so this also proves that something was
      // drawn. If the intersection equals the ink, none of it lies outside the cell.
      EXPECT_TRUE(inside.IntersectRect(ink, cell));
      EXPECT_EQ(inside, ink) << "ink outside the text cell";
      EXPECT_LT(ink.Height(), cell.Height());
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
          EXPECT_EQ(GetBValue(surface.Pixels().PixelAt(x, y)), 0) << "background at " << x << "," << y;
    }
    gditest::Snapshot(surface.Pixels(), mode == OPAQUE ? "text-opaque" : "text-transparent", 4);
    // The font was declared after the surface and is destroyed before it, so it must be out of the
    // DC by the end of this round.
    dc->SelectObject(old);
  }
}

// The second text is drawn 5 pixels further right and down, at 8,7 instead of 3,2, so each pixel
// of the first picture must reappear at that offset.
TEST(TextTest, TextIsPlacedByItsCellSoMovingItMovesEveryPixel) {
  plat::Surface* pictures[2];
  SurfaceDc first(60, 40, kBlack), second(60, 40, kBlack);
  pictures[0] = &first.Pixels();
  pictures[1] = &second.Pixels();
  SetBkMode(first.Get(), TRANSPARENT);
  SetBkMode(second.Get(), TRANSPARENT);
  SetTextColor(first.Get(), RGB(255, 255, 255));
  SetTextColor(second.Get(), RGB(255, 255, 255));
  TextOut(first.Get(), 3, 2, "Live", 4);
  TextOut(second.Get(), 8, 7, "Live", 4);
  // The bounds keep x + 5 and y + 5 inside the second picture, which has the same size.
  for (int y = 0; y + 5 < 40; ++y)
    for (int x = 0; x + 5 < 60; ++x)
      ASSERT_EQ(pictures[0]->PixelAt(x, y), pictures[1]->PixelAt(x + 5, y + 5)) << x << "," << y;
  // The default font's cell is 12 high: the ink lies within it.
  CRect ink = Ink(first.Pixels(), kBlack);
  // Drawn at y 2 with a cell of 12, the text may reach down to 14, exclusive.
  EXPECT_GE(ink.top, 2);
  EXPECT_LE(ink.bottom, 14);
}

// In UTF-8 the byte E9 opens a three-byte sequence, which the letter t cannot continue, and FF
// never occurs at all. Read as Latin-1 the bytes are one character each.
TEST(TextTest, BytesThatAreNotUtf8AreDrawnAsLatin1AndSpoilNothing) {
  SurfaceDc surface(60, 20, kBlack);
  SIZE before, latin, after;
  ASSERT_TRUE(GetTextExtentPoint32(surface.Get(), "et", 2, &before));
  // The escape ends before the t because t is no hex digit; a letter from a to f there would be
  // taken into it.
  ASSERT_TRUE(GetTextExtentPoint32(surface.Get(), "\xE9t\xE9", 3, &latin));
  EXPECT_TRUE(TextOut(surface.Get(), 0, 0, "\xE9t\xE9\xFF", 4));
  ASSERT_TRUE(GetTextExtentPoint32(surface.Get(), "et", 2, &after));
  // Three characters must be wider than two; dropping the odd bytes would leave a lone t, which is
  // narrower.
  EXPECT_GT(latin.cx, before.cx);
  // The same text is measured again to show that the undecodable bytes leave nothing behind for
  // later calls.
  EXPECT_EQ(after.cx, before.cx);
}

TEST(TextTest, BadArgumentsAreRefused) {
  SurfaceDc surface(10, 10);
  SIZE size;
  EXPECT_FALSE(TextOut(surface.Get(), 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOut(surface.Get(), 0, 0, "abc", -1));
  EXPECT_FALSE(GetTextExtentPoint32(surface.Get(), "abc", 3, nullptr));
  // An empty text is no error: its width is 0, but it still has the height of the default font's
  // cell.
  ASSERT_TRUE(GetTextExtentPoint32(surface.Get(), "", 0, &size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 12);
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
  // A height this large is refused when the font is created, not later when it is used.
  LOGFONT huge = Description("Arial", 100000);
  EXPECT_EQ(CreateFontIndirect(&huge), nullptr);
}

}  // namespace
