// A saved frame is the same file whichever way the pixels travel: the frames the renderer hands
// out are written without screen bitmaps and their rows go to the library as they lie, and the
// bytes must be those of the route through the bitmaps (DibToBitmap, ScaleBitmap, BitmapToDib)
// coded from RGB rows, at every size the scaler takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "images/CDrawJpeg.h"
#include "images/DibUtilities.h"
#include "images/JpegFile.h"
#include "images/OwnedHandles.h"
#include "images/RgbRows.h"
#include "platform/gdi/WinGdi.h"

namespace {

using imagetest::Bytes;
using imagetest::TestDib;

// A picture with detail in every channel and every row, so a row out of order, a channel
// exchanged or a pixel shifted changes the coded bytes.
TestDib BusyFrame(int width, int height, int bitCount) {
  TestDib dib(width, height, bitCount);
  const int step = bitCount / 8;
  for (int stored = 0; stored < height; ++stored) {
    BYTE* row = dib.Row(stored);
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < step; ++k)
        row[x * step + k] = static_cast<BYTE>((x * 37 + stored * 11 + k * 71) ^ (x * stored));
  }
  return dib;
}

// The file of the step-by-step route: the frame through screen bitmaps, its pixels taken as RGB
// rows and coded by libjpeg directly with the writer's settings (quality 100, baseline), so the
// reference depends on neither the direct route nor on how the writer hands rows over. Nothing
// when one of the steps refuses.
std::optional<Bytes> ThroughBitmaps(const TestDib& frame, WORD width, WORD height) {
  OwnedGdiObject bitmap(DibToBitmap(frame.bytes.data(), frame.bytes.size()));
  if (!bitmap) return std::nullopt;
  OwnedGdiObject scaled(ScaleBitmap(static_cast<HBITMAP>(bitmap.get()), width, height));
  if (!scaled) return std::nullopt;
  OwnedGlobal dib(BitmapToDib(static_cast<HBITMAP>(scaled.get()), BI_RGB, nullptr));
  if (!dib) return std::nullopt;
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  std::vector<BYTE*> rows;
  for (int y = 0; y < height; ++y) rows.push_back(rgb.data() + static_cast<size_t>(y) * width * 3);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib.get()));
  CString error;
  const BOOL converted = DibToRgbRows(bytes, GlobalSize(dib.get()), height, rows.data(), &error);
  GlobalUnlock(dib.get());
  if (!converted) return std::nullopt;
  return imagetest::EncodeJpeg({width, height, 3, CDrawJpeg::kFrameQuality}, rgb);
}

TEST(FrameRoute, EverySizeGivesTheBytesOfTheBitmapRoute) {
  struct Case {
    int width, height, bitCount;
    int targetWidth, targetHeight;
  };
  const Case cases[] = {
      {64, 48, 32, 64, 48},   // the same size: the frame's own rows
      {64, 48, 24, 64, 48},
      {64, 48, 32, 20, 15},   // reduced, by a ratio that is not whole
      {64, 48, 24, 64, 17},   // reduced in one dimension only
      {33, 17, 32, 90, 41},   // enlarged, from rows with padding
      {33, 17, 24, 33, 40},   // enlarged in one dimension only
      {31, 7, 24, 5, 3},      // padded source rows reduced to padded target rows
      {40, 40, 32, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bitCount) + " to " + std::to_string(c.targetWidth) + "x" +
                 std::to_string(c.targetHeight));
    TestDib frame = BusyFrame(c.width, c.height, c.bitCount);
    std::optional<Bytes> expected = ThroughBitmaps(frame, static_cast<WORD>(c.targetWidth),
                                                   static_cast<WORD>(c.targetHeight));
    ASSERT_TRUE(expected);
    const std::string path = imagetest::PathOf("saved.jpg");
    CDrawJpeg image(nullptr);
    ASSERT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), path.c_str(),
                                      c.targetWidth, c.targetHeight));
    EXPECT_EQ(imagetest::ReadBytes(path), *expected);
  }
}

// Frames the direct route leaves alone still save, through the bitmaps, as before: a 16-bit
// frame, a colour table before the pixels; and what the bitmaps refuse stays refused: a size
// that grows one way while it shrinks the other, a header of two planes.
TEST(FrameRoute, OtherFramesTakeTheBitmapRoute) {
  const std::string path = imagetest::PathOf("other.jpg");
  CDrawJpeg image(nullptr);

  TestDib deep = BusyFrame(24, 16, 16);
  std::optional<Bytes> expected = ThroughBitmaps(deep, 12, 8);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(image.SaveFrameAsJpeg(deep.bytes.data(), deep.bytes.size(), path.c_str(), 12, 8));
  EXPECT_EQ(imagetest::ReadBytes(path), *expected);

  TestDib frame = BusyFrame(24, 16, 32);
  frame.Header().biClrUsed = 1;  // a table entry the full route skips before the pixels
  frame.bytes.insert(frame.bytes.begin() + sizeof(BITMAPINFOHEADER), 4, 0);
  expected = ThroughBitmaps(frame, 24, 16);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), path.c_str(), 24, 16));
  EXPECT_EQ(imagetest::ReadBytes(path), *expected);

  TestDib plain = BusyFrame(24, 16, 32);
  EXPECT_FALSE(image.SaveFrameAsJpeg(plain.bytes.data(), plain.bytes.size(), path.c_str(), 30, 8));
  plain.Header().biPlanes = 2;
  EXPECT_FALSE(ThroughBitmaps(plain, 24, 16));
  EXPECT_FALSE(image.SaveFrameAsJpeg(plain.bytes.data(), plain.bytes.size(), path.c_str(), 24, 16))
      << "a header the bitmaps refuse";
}

}  // namespace
