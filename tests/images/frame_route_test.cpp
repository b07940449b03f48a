// A saved frame is the same file whichever way the pixels travel: the frames the renderer hands
// out are written without screen bitmaps, and the bytes must be those of the route through them
// (DibToBitmap, ScaleBitmap, BitmapToDib, WriteDibAsJpeg), at every size the scaler takes.
#include <gtest/gtest.h>

#include <string>

#include "ImageTestSupport.h"
#include "images/CDrawJpeg.h"
#include "images/DibUtilities.h"
#include "images/JpegFile.h"
#include "images/OwnedHandles.h"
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

// The file the step-by-step route writes, or nothing when one of its steps refuses.
std::optional<Bytes> ThroughBitmaps(const TestDib& frame, WORD width, WORD height,
                                    const std::string& path) {
  OwnedGdiObject bitmap(DibToBitmap(frame.bytes.data(), frame.bytes.size()));
  if (!bitmap) return std::nullopt;
  OwnedGdiObject scaled(ScaleBitmap(static_cast<HBITMAP>(bitmap.get()), width, height));
  if (!scaled) return std::nullopt;
  OwnedGlobal dib(BitmapToDib(static_cast<HBITMAP>(scaled.get()), BI_RGB, nullptr));
  if (!dib) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib.get()));
  CString error;
  const BOOL written =
      WriteDibAsJpeg(bytes, GlobalSize(dib.get()), CDrawJpeg::kFrameQuality, path.c_str(), &error);
  GlobalUnlock(dib.get());
  if (!written) return std::nullopt;
  return imagetest::ReadBytes(path);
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
    const std::string reference = imagetest::PathOf("through-bitmaps.jpg");
    std::optional<Bytes> expected = ThroughBitmaps(frame, static_cast<WORD>(c.targetWidth),
                                                   static_cast<WORD>(c.targetHeight), reference);
    ASSERT_TRUE(expected);
    const std::string path = imagetest::PathOf("saved.jpg");
    CDrawJpeg image(nullptr);
    ASSERT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), path.c_str(),
                                      c.targetWidth, c.targetHeight));
    EXPECT_EQ(imagetest::ReadBytes(path), *expected);
  }
}

// Frames the direct route leaves alone still save, through the bitmaps, as before: a bigger
// header, a 16-bit frame, and a size that grows one way while it shrinks the other (refused).
TEST(FrameRoute, OtherFramesTakeTheBitmapRoute) {
  const std::string path = imagetest::PathOf("other.jpg");
  CDrawJpeg image(nullptr);

  TestDib deep = BusyFrame(24, 16, 16);
  std::optional<Bytes> expected = ThroughBitmaps(deep, 12, 8, imagetest::PathOf("ref16.jpg"));
  ASSERT_TRUE(expected);
  ASSERT_TRUE(image.SaveFrameAsJpeg(deep.bytes.data(), deep.bytes.size(), path.c_str(), 12, 8));
  EXPECT_EQ(imagetest::ReadBytes(path), *expected);

  TestDib frame = BusyFrame(24, 16, 32);
  frame.Header().biClrUsed = 1;  // a table entry the full route skips before the pixels
  frame.bytes.insert(frame.bytes.begin() + sizeof(BITMAPINFOHEADER), 4, 0);
  expected = ThroughBitmaps(frame, 24, 16, imagetest::PathOf("ref-table.jpg"));
  ASSERT_TRUE(expected);
  ASSERT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), path.c_str(), 24, 16));
  EXPECT_EQ(imagetest::ReadBytes(path), *expected);

  TestDib plain = BusyFrame(24, 16, 32);
  EXPECT_FALSE(image.SaveFrameAsJpeg(plain.bytes.data(), plain.bytes.size(), path.c_str(), 30, 8));
}

}  // namespace
