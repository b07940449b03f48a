// The class library's wrappers: objects that own their handles, and the per-thread temporary
// wrappers FromHandle gives for handles nobody holds.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "gdi/GdiTestSupport.h"
#include "platform/gdi/CDC.h"

namespace {

using gditest::SurfaceDc;

// The surface's handle is wrapped temporarily, so a second lookup on the same thread has to return
// the very same pointer; code that compares wrappers by address relies on this.
TEST(WrapperTest, FromHandleGivesOneWrapperPerThreadAndNoneForStrangers) {
  SurfaceDc surface(4, 4);
  CDC* mine = CDC::FromHandle(surface.Get());
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(CDC::FromHandle(surface.Get()), mine);
  EXPECT_EQ(mine->m_hDC, surface.Get());
  EXPECT_EQ(mine->m_hAttribDC, surface.Get());
  EXPECT_FALSE(mine->IsPrinting());

  // The join finishes before the comparison, so the pointer is already written. It is only
  // compared and not followed, because the thread it was made for has ended.
  CDC* theirs = nullptr;
  std::thread([&] { theirs = CDC::FromHandle(surface.Get()); }).join();
  EXPECT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);

  EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  // A live brush handle cast to another handle type still gets null: the lookup goes by the
  // handle's real kind, not by the type the caller claims.
  EXPECT_EQ(CDC::FromHandle(reinterpret_cast<HDC>(brush)), nullptr);
  EXPECT_EQ(CPen::FromHandle(reinterpret_cast<HPEN>(brush)), nullptr);
  CGdiObject* object = CGdiObject::FromHandle(brush);
  // The base-class lookup must build the wrapper of the derived kind, and the lookup through that
  // kind must then find the same object.
  ASSERT_NE(dynamic_cast<CBrush*>(object), nullptr);
  EXPECT_EQ(CBrush::FromHandle(brush), object);
  EXPECT_EQ(object->m_hObject, brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(CGdiObject::FromHandle(brush), nullptr);
}

TEST(WrapperTest, ObjectsDeleteTheirHandlesAndTemporariesDeleteThemselves) {
  // The raw handles are copied out of the block, so they can be tested once the owning wrappers
  // have been destroyed.
  HDC dc = nullptr;
  HGDIOBJ pen = nullptr;
  {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    EXPECT_FALSE(memory.CreateCompatibleDC(nullptr)) << "a CDC holds one DC";
    dc = memory.m_hDC;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    pen = red.m_hObject;
    // A new memory DC holds the stock black pen, and the call returns its wrapper. Putting it back
    // matters: red is destroyed before memory, and its pen should not be selected at that moment.
    CPen* old = memory.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
    memory.SelectObject(old);
  }
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_FALSE(DeleteObject(pen));

  // Deleting through a temporary wrapper frees the wrapper with the DC.
  HDC loose = CreateCompatibleDC(nullptr);
  // The temporary frees itself inside the call, so its pointer is not kept.
  EXPECT_TRUE(CDC::FromHandle(loose)->DeleteDC());
  EXPECT_EQ(CDC::FromHandle(loose), nullptr);
  HPEN loosePen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_TRUE(CPen::FromHandle(loosePen)->DeleteObject());
  EXPECT_FALSE(DeleteObject(loosePen));

  // A detached object lets go without deleting.
  CBrush brush(RGB(1, 2, 3));
  HGDIOBJ kept = brush.Detach();
  EXPECT_EQ(brush.m_hObject, nullptr);
  EXPECT_TRUE(DeleteObject(kept));
}

TEST(WrapperTest, ThePointFontOfTheDialogsIsEightPointsAtNinetySixPixelsPerInch) {
  SurfaceDc surface(4, 4);
  CDC* dc = CDC::FromHandle(surface.Get());
  CFont point, pixels;
  // The size is in tenths of a point: 80 is 8 points, and 8 * 96 / 72 = 10.67 rounds to 11 pixels.
  // The other font asks for -11, where the minus sign means character height without internal
  // leading.
  ASSERT_TRUE(point.CreatePointFont(80, "MS Sans Serif", dc));
  LOGFONT description = {};
  description.lfHeight = -11;
  std::strcpy(description.lfFaceName, "MS Sans Serif");
  ASSERT_TRUE(pixels.CreateFontIndirect(&description));
  CFont* old = dc->SelectObject(&point);
  CSize byPoints = dc->GetTextExtent("Player");
  dc->SelectObject(&pixels);
  EXPECT_EQ(dc->GetTextExtent("Player"), byPoints);
  dc->SelectObject(old);
  CFont without;
  EXPECT_TRUE(without.CreatePointFont(80, "MS Sans Serif"));
}

TEST(WrapperTest, PalettesSelectThroughTheDc) {
  SurfaceDc surface(4, 4);
  CDC* dc = CDC::FromHandle(surface.Get());
  // LOGPALETTE declares room for one entry, so the two in the second member follow it in memory
  // and make up the count of 3.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[2];
  } entries = {{0x300, 3, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}, {7, 8, 9, 0}}};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&entries.head));
  CPalette* old = dc->SelectPalette(&palette, FALSE);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(dc->RealizePalette(), 0u);
  EXPECT_EQ(dc->SelectPalette(old, FALSE)->m_hObject, palette.m_hObject);
}

}  // namespace
