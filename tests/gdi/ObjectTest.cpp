// Handles and objects: stale and foreign handles are refused, SelectObject answers what was
// selected, DeleteObject treats selected objects as the platform does, and the stock objects,
// device capabilities and clip boxes are what the system's drawing relies on.
#include <gtest/gtest.h>

#include "gdi/GdiTestSupport.h"
#include "platform/core/Events.h"
#include "platform/core/Handles.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DisplayMetrics.h"

namespace {

using gditest::SurfaceDc;

// Real objects are made and deleted first, so their handles are stale but once stood for
// something. The first loop passes unusable DCs to the drawing calls, the second passes unusable
// objects to the object calls. Each must answer its own failure value: FALSE, nullptr,
// CLR_INVALID, 0 or ERROR.
TEST(ObjectTest, StaleAndForeignHandlesAreRefusedEverywhere) {
  SurfaceDc surface(4, 4);
  HDC memory = CreateCompatibleDC(surface.Get());
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBITMAP bitmap = CreateCompatibleBitmap(surface.Get(), 2, 2);
  // ASSERT, because the loops below prove nothing about stale handles if one of these is still
  // alive.
  ASSERT_TRUE(DeleteObject(pen));
  ASSERT_TRUE(DeleteObject(bitmap));
  ASSERT_TRUE(DeleteDC(memory));
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);

  // In order: a deleted DC, a deleted pen passed as a DC, a number no call returned, a live handle
  // of a foreign kind, and null.
  const HDC badDcs[] = {memory, reinterpret_cast<HDC>(pen), reinterpret_cast<HDC>(0x1234),
                        static_cast<HDC>(event), nullptr};
  for (HDC dc : badDcs) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(plat::DeleteSurfaceDC(dc));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(MoveToEx(dc, 0, 0, nullptr));
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_FALSE(TextOut(dc, 0, 0, "a", 1));
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 2, 2), nullptr);
    if (dc) {  // null asks for one compatible with the screen
      EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    }
    // The bad DC is the source here and the destination is good, so a refusal can come from the
    // source alone.
    EXPECT_FALSE(BitBlt(surface.Get(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    RECT box;
    // ERROR differs from NULLREGION, which is the answer of a good DC whose visible area is empty.
    EXPECT_EQ(GetClipBox(dc, &box), ERROR);
  }
  // The surface's DC and the event are live, so these two must be refused for their kind. The loop
  // goes on selecting into that same DC, which therefore has to outlive the attempt to delete it.
  const HGDIOBJ badObjects[] = {pen, bitmap, surface.Get(), event, reinterpret_cast<HGDIOBJ>(0x5678)};
  for (HGDIOBJ object : badObjects) {
    EXPECT_EQ(SelectObject(surface.Get(), object), nullptr);
    EXPECT_FALSE(DeleteObject(object));
    BITMAP info;
    EXPECT_EQ(GetObject(object, sizeof(info), &info), 0);
  }
  CloseHandle(event);
}

// Each kind of object has its own place in a DC. The three pen selections form a chain, each
// answering the one before, while the first brush and the first font answer the defaults and not a
// pen.
TEST(ObjectTest, SelectObjectAnswersWhatWasSelectedBefore) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HPEN first = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HPEN second = CreatePen(PS_SOLID, 2, RGB(0, 255, 0));
  EXPECT_EQ(SelectObject(dc, first), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, second), first);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), second);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
  // A palette is selected with SelectPalette only.
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_PALETTE)), nullptr);

  // A new memory DC holds a 1 x 1 monochrome bitmap.
  HBITMAP colour = CreateCompatibleBitmap(dc, 1, 1);
  // Compatible means like the bitmap the DC holds now. That is still the monochrome one, so this
  // bitmap has 1 bit per pixel in spite of its name.
  BITMAP info;
  GetObject(colour, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HGDIOBJ original = SelectObject(dc, colour);
  ASSERT_NE(original, nullptr);
  ASSERT_EQ(GetObject(original, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  // Bitmap rows are padded to 16 bits: 1 pixel of 1 bit rounds up to 2 bytes.
  EXPECT_EQ(info.bmWidthBytes, 2);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmBits, nullptr);
  // Has to come before the deletions, since a bitmap still selected would be refused.
  SelectObject(dc, original);

  // The brush is still selected at this point, yet its deletion must answer TRUE; that refusal is
  // for bitmaps.
  for (HGDIOBJ object : {HGDIOBJ(first), HGDIOBJ(second), HGDIOBJ(brush), HGDIOBJ(colour)})
    EXPECT_TRUE(DeleteObject(object));
  EXPECT_TRUE(DeleteDC(dc));
}

// Two rules are set side by side: deleting a selected bitmap fails and changes nothing, while
// deleting a selected pen succeeds at once but takes effect later.
TEST(ObjectTest, DeletingASelectedObjectFollowsThePlatform) {
  SurfaceDc surface(4, 1, RGB(0, 0, 0));
  HDC dc = CreateCompatibleDC(surface.Get());
  HDC other = CreateCompatibleDC(surface.Get());

  // A selected bitmap cannot be deleted, nor selected into a second DC.
  HBITMAP bitmap = CreateCompatibleBitmap(surface.Get(), 4, 1);
  HGDIOBJ original = SelectObject(dc, bitmap);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  SelectObject(dc, original);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);
  // This bitmap came from the first DC, which holds it again by now. The default bitmap may thus
  // be in two DCs at once, and the deletion below succeeds only if this selection released the
  // other bitmap.
  SelectObject(other, original);
  EXPECT_TRUE(DeleteObject(bitmap));

  // A selected pen is deleted when it is deselected, and draws until then.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(surface.Get(), pen);
  EXPECT_TRUE(DeleteObject(pen));
  MoveToEx(surface.Get(), 0, 0, nullptr);
  // A line leaves out its end point, so going to x 4 paints x 0 to 3 and the pixel checked is the
  // last one drawn.
  LineTo(surface.Get(), 4, 0);
  EXPECT_EQ(surface.Pixels().PixelAt(3, 0), RGB(255, 0, 0));
  // Deselecting still answers the old handle, but the pen goes at that moment, so the two calls
  // after it meet a stale handle.
  EXPECT_EQ(SelectObject(surface.Get(), GetStockObject(BLACK_PEN)), pen);
  EXPECT_EQ(SelectObject(surface.Get(), pen), nullptr);
  EXPECT_FALSE(DeleteObject(pen));

  // Stock objects stay whatever happens.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_PEN)));
  // TRUE for a stock object does not mean it is gone: it can still be selected.
  EXPECT_NE(SelectObject(surface.Get(), GetStockObject(WHITE_PEN)), nullptr);
  // The stock numbers have a gap at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10).
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);

  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
  // A window's DC goes back to the window system, not through DeleteDC.
  EXPECT_FALSE(DeleteDC(surface.Get()));
}

TEST(ObjectTest, BitmapsAndPensRefuseWhatTheyCannotBe) {
  SurfaceDc surface(4, 4);
  EXPECT_EQ(CreateCompatibleBitmap(surface.Get(), -1, 4), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(surface.Get(), 65536, 4), nullptr);
  // Both sides are below 65536, but at 4 bytes a pixel the total is 14,400,000,000 bytes, more
  // than 32 bits can count.
  EXPECT_EQ(CreateCompatibleBitmap(surface.Get(), 60000, 60000), nullptr);
  // An empty size gives the stock 1 x 1 monochrome bitmap.
  HBITMAP empty = CreateCompatibleBitmap(surface.Get(), 0, 10);
  BITMAP info;
  ASSERT_EQ(GetObject(empty, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_TRUE(DeleteObject(empty));
  HBITMAP wide = CreateCompatibleBitmap(surface.Get(), 7, 3);
  // A null buffer asks for the size needed, whatever count is passed. A buffer one byte short gets
  // 0, not a partial copy.
  EXPECT_EQ(GetObject(wide, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(GetObject(wide, sizeof(BITMAP) - 1, &info), 0);
  GetObject(wide, sizeof(info), &info);
  // 7 pixels of 4 bytes make 28, already an even number, so no padding is added.
  EXPECT_EQ(info.bmWidthBytes, 28);
  DeleteObject(wide);

  EXPECT_EQ(CreatePen(1 /* dashes */, 1, 0), nullptr);
  EXPECT_EQ(CreatePen(PS_SOLID, -1, 0), nullptr);
  // Width 0 is valid and means the thinnest line, unlike the negative width above.
  HPEN hairline = CreatePen(PS_SOLID, 0, 0);
  EXPECT_NE(hairline, nullptr);
  DeleteObject(hairline);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  LOGPALETTE none = {0x300, 0, {}};
  EXPECT_EQ(CreatePalette(&none), nullptr);
}

TEST(ObjectTest, TheScreenIsTrueColourWithoutAPalette) {
  SurfaceDc surface(4, 4);
  HDC memory = CreateCompatibleDC(nullptr);
  // Set after both DCs exist, so the sizes below must be looked up when asked for, not kept from
  // creation.
  plat::SetScreenSize(CSize(1280, 800));
  // The answers describe the screen and not what the DC draws on: one surface is 4 x 4, and the
  // memory DC still holds its monochrome bitmap, yet both report 32 bits and 1280 x 800.
  for (HDC dc : {surface.Get(), memory}) {
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 800);
  }
  DeleteDC(memory);
}

TEST(ObjectTest, ClipBoxesDescribeTheVisibleArea) {
  {
    // The only visible rectangle starts at 20,20, outside the 10 x 10 surface, so nothing is left
    // after clipping.
    SurfaceDc none(10, 10, RGB(0, 0, 0), {CRect(20, 20, 30, 30)});
    RECT box;
    EXPECT_EQ(GetClipBox(none.Get(), &box), NULLREGION);
    EXPECT_EQ(CRect(box), CRect());
    EXPECT_EQ(GetClipBox(none.Get(), nullptr), ERROR);
  }
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 30, 20);
  HGDIOBJ old = SelectObject(memory, bitmap);
  CRect box;
  // The box follows the selected bitmap, 30 x 20, and no longer the 1 x 1 default.
  EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 30, 20));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST(ObjectTest, AttributesAnswerTheirPreviousValues) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // An unknown mode answers 0 and must leave the mode alone, which the next line confirms.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
  POINT previous;
  MoveToEx(dc, 3, 4, nullptr);
  MoveToEx(dc, 0, 0, &previous);
  EXPECT_EQ(CPoint(previous), CPoint(3, 4));
  DeleteDC(dc);
}

}  // namespace
