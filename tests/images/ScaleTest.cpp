// The exact scaler's weights and pixels, and the conversions between packed DIBs and screen
// bitmaps that carry a frame through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ImageTestSupport.h"
#include "images/DibUtilities.h"
#include "images/ScaleWeights.h"
#include "images/ScreenDC.h"
#include "platform/gdi/WinGdi.h"

namespace {

using imagetest::Bytes;
using imagetest::TestDib;

// 24-bit work rows filled with one value per pixel (the three bytes equal).
Bytes WorkRows(int width, int height, const std::vector<int>& values) {
  // Rows are Stride24(width) bytes apart and the padding after the pixels stays 0. values is read
  // row by row and must hold width * height entries.
  Bytes rows(Stride24(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memset(&rows[y * Stride24(width) + x * 3], values[y * width + x], 3);
  return rows;
}

// Reads one byte per pixel, which is enough where the three are equal, and steps over the row
// padding.
std::vector<int> FirstBytes(const Bytes& rows, int width, int height) {
  std::vector<int> values;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) values.push_back(rows[y * Stride24(width) + x * 3]);
  return values;
}

TEST(ScaleWeights, PairsFollowTheBoundaries) {
  struct Case {
    int count, other;
    BOOL reduce;
    std::vector<ScaleWeight> expected;
  };
  // w0 is the share that goes with the current pixel on the other side and a positive w1 the share
  // of the next one. A w1 of 0 means no boundary is reached; -1 means the pixel ends exactly on
  // one, so the position moves on with nothing to share. Reducing 3 to 2, each source pixel covers
  // 2/3 of a target pixel: the first lies inside target 0, the second is split 1/3 and 1/3, the
  // third ends target 1.
  const Case cases[] = {
      {4, 2, TRUE, {{0.5f, 0}, {0.5f, -1}, {0.5f, 0}, {0.5f, -1}}},
      {3, 2, TRUE, {{2 / 3.f, 0}, {1 / 3.f, 1 / 3.f}, {2 / 3.f, -1}}},
      {3, 2, FALSE, {{1, 0}, {1 / 2.f, 1 / 2.f}, {1, -1}}},
      {2, 2, TRUE, {{1, -1}, {1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " against " << c.other);
    std::unique_ptr<ScaleWeight[]> w = MakeScaleWeights(c.count, c.other, c.reduce);
    ASSERT_TRUE(w);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_FLOAT_EQ(w[i].w0, c.expected[i].w0) << i;
      EXPECT_FLOAT_EQ(w[i].w1, c.expected[i].w1) << i;
    }
  }
  // A count of zero yields a null pointer, not an empty array.
  EXPECT_FALSE(MakeScaleWeights(0, 2, TRUE));
}

TEST(ScaleWeights, ShrinkingAveragesBlocksAndEnlargingBlendsNeighbours) {
  // 4 x 4 to 2 x 2: each pixel the mean of its 2 x 2 block, cut toward zero.
  Bytes source = WorkRows(4, 4, {10, 11, 50, 50,  //
                                 12, 14, 50, 51,  //
                                 0, 0, 255, 255,  //
                                 0, 1, 255, 254});
  // The 0xEE filling makes a pixel that was never written show up as 238, which is none of the
  // expected values.
  Bytes dest(Stride24(2) * 2, 0xEE);
  ShrinkPixels(source.data(), 4, 4, dest.data(), 2, 2);
  // The block sums are 47, 201, 1 and 1019; divided by 4 they give 11.75, 50.25, 0.25 and 254.75,
  // and the fractions are dropped.
  EXPECT_EQ(FirstBytes(dest, 2, 2), (std::vector<int>{11, 50, 0, 254}));

  // 2 x 1 to 3 x 1: S0, half of each, S1.
  Bytes pair = WorkRows(2, 1, {100, 201});
  Bytes three(Stride24(3), 0xEE);
  EnlargePixels(pair.data(), 2, 1, three.data(), 3, 1);
  // The middle pixel is (100 + 201) / 2 = 150.5, cut to 150.
  EXPECT_EQ(FirstBytes(three, 3, 1), (std::vector<int>{100, 150, 201}));

  // The same size copies.
  std::vector<int> values;
  for (int i = 0; i < 15; ++i) values.push_back(i * 17);
  Bytes same = WorkRows(5, 3, values);
  Bytes copy(same.size(), 0xEE);
  ShrinkPixels(same.data(), 5, 3, copy.data(), 5, 3);
  EXPECT_EQ(FirstBytes(copy, 5, 3), values);
}

// Awkward ratios in both directions write every destination pixel once and stay in bounds
// (ASan), whatever rounding the single-precision weights bring.
TEST(ScaleWeights, AwkwardRatiosFillTheWholeDestination) {
  struct Case {
    int sw, sh, dw, dh;
  };
  for (Case c : {Case{997, 3, 13, 2}, Case{7, 5, 6, 4}, Case{3, 7, 1000, 999}, Case{1, 1, 9, 9},
                 Case{640, 480, 639, 1}}) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    Bytes source = WorkRows(c.sw, c.sh, std::vector<int>(c.sw * c.sh, 200));
    Bytes dest(Stride24(c.dw) * c.dh, 0);
    // Enlarging needs both sides to grow or stay; the other cases here shrink on at least one side
    // and grow on neither.
    if (c.dw >= c.sw && c.dh >= c.sh)
      EnlargePixels(source.data(), c.sw, c.sh, dest.data(), c.dw, c.dh);
    else
      ShrinkPixels(source.data(), c.sw, c.sh, dest.data(), c.dw, c.dh);
    // The source is 200 throughout and the target started at 0, so a skipped pixel reads 0. 199 is
    // allowed because weights that add up to slightly less than one give 199.99, which is cut to
    // 199.
    for (int v : FirstBytes(dest, c.dw, c.dh)) ASSERT_GE(v, 199);
  }
}

// The scaler written out plainly, step by step with a test per weight, for the lean loops to be
// compared with: they must give the very same bytes.
Bytes PlainScale(const Bytes& source, int sw, int sh, int dw, int dh) {
  // Enlarging walks the target and gathers each pixel from up to four source pixels; reducing
  // walks the source and spreads each pixel over up to four target pixels. The zero filling also
  // fixes the padding bytes, which the caller compares too.
  Bytes dest(Stride24(dw) * dh, 0);
  // The cap comes before the narrowing, since a rounded-up sum of 256 would wrap to 0 as a byte.
  auto cut = [](float v) { return static_cast<uint8_t>(std::min(static_cast<int>(v), 255)); };
  if (dw >= sw && dh >= sh) {
    auto cols = MakeScaleWeights(dw, sw, FALSE);
    auto rows = MakeScaleWeights(dh, sh, FALSE);
    int sy = 0;
    for (int y = 0; y < dh; ++y) {
      const float r0 = rows[y].w0, r1 = rows[y].w1;
      int sx = 0;
      for (int x = 0; x < dw; ++x) {
        const float c0 = cols[x].w0, c1 = cols[x].w1;
        for (int k = 0; k < 3; ++k) {
          auto at = [&](int px, int py) {
            // The clamp repeats the last column or row if rounding leaves a small positive weight
            // for a neighbour beyond the edge.
            return source[std::min(py, sh - 1) * Stride24(sw) + std::min(px, sw - 1) * 3 + k];
          };
          // Float results depend on the order of products and sums, and the cut can turn a
          // last-bit difference into a byte that is off by one, so reordering these terms may
          // break the comparison.
          float v = at(sx, sy) * c0 * r0;
          if (c1 > kWeightEpsilon) v += at(sx + 1, sy) * c1 * r0;
          if (r1 > kWeightEpsilon) v += at(sx, sy + 1) * c0 * r1;
          if (c1 > kWeightEpsilon && r1 > kWeightEpsilon) v += at(sx + 1, sy + 1) * c1 * r1;
          dest[y * Stride24(dw) + x * 3 + k] = cut(v);
        }
        // The absolute value counts -1 as a step as well. For 2 to 3 pixels w1 is 0, 1/2, -1, so
        // sx is 0, 0 and then 1 for the last pixel.
        if (std::fabs(c1) > kWeightEpsilon) ++sx;
      }
      if (std::fabs(r1) > kWeightEpsilon) ++sy;
    }
    return dest;
  }
  auto cols = MakeScaleWeights(sw, dw, TRUE);
  auto rows = MakeScaleWeights(sh, dh, TRUE);
  // current sums up the target row being filled, next the part of a split source row that belongs
  // to the row below. The extra pixel takes a stray share beyond the last column and is never
  // copied out.
  std::vector<float> current(3 * (dw + 1)), next(3 * (dw + 1));
  int dy = 0;
  for (int y = 0; y < sh; ++y) {
    const float r0 = rows[y].w0, r1 = rows[y].w1;
    int dx = 0;
    for (int x = 0; x < sw; ++x) {
      const float c0 = cols[x].w0, c1 = cols[x].w1;
      for (int k = 0; k < 3; ++k) {
        const float v = source[y * Stride24(sw) + x * 3 + k];
        current[dx * 3 + k] += v * c0 * r0;
        // Only a positive w1 is a share; adding the -1 marker would subtract the pixel from its
        // neighbour.
        if (c1 > kWeightEpsilon) current[dx * 3 + 3 + k] += v * c1 * r0;
        if (r1 > kWeightEpsilon) {
          next[dx * 3 + k] += v * c0 * r1;
          if (c1 > kWeightEpsilon) next[dx * 3 + 3 + k] += v * c1 * r1;
        }
      }
      if (std::fabs(c1) > kWeightEpsilon) ++dx;
    }
    // A target row is written only when w1 is not zero, so the last source row needs its -1 to get
    // the final row out. With 3 rows to 2, source row 1 completes target row 0 and leaves its
    // other third in next.
    if (std::fabs(r1) > kWeightEpsilon) {
      for (int i = 0; i < 3 * dw; ++i) dest[dy * Stride24(dw) + i] = cut(current[i]);
      // Clearing comes before the swap: current then starts with the carried share and next starts
      // empty.
      std::fill(current.begin(), current.end(), 0.0f);
      std::swap(current, next);
      ++dy;
    }
  }
  return dest;
}

TEST(ScaleWeights, TheLeanLoopsGiveThePlainScalersBytes) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // 13x11 to 13x4 and 3x3 to 3x10 keep the width, which exercises weights of 1 and -1 across while
  // the rows are really scaled.
  for (Case c : {Case{4, 4, 2, 2}, Case{7, 5, 3, 2}, Case{13, 11, 13, 4}, Case{64, 48, 17, 9},
                 Case{2, 1, 3, 1}, Case{5, 3, 12, 7}, Case{3, 3, 3, 10}, Case{32, 24, 128, 96}}) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    std::vector<int> values;
    for (int i = 0; i < c.sw * c.sh; ++i) values.push_back((i * 97 + 13) % 256);
    Bytes source = WorkRows(c.sw, c.sh, values);
    // Inverting every third byte leaves one byte of each pixel different from the other two, so a
    // mixed-up channel changes the result.
    for (size_t i = 1; i < source.size(); i += 3) source[i] = static_cast<uint8_t>(255 - source[i]);
    Bytes dest(Stride24(c.dw) * c.dh, 0);
    if (c.dw >= c.sw && c.dh >= c.sh)
      EnlargePixels(source.data(), c.sw, c.sh, dest.data(), c.dw, c.dh);
    else
      ShrinkPixels(source.data(), c.sw, c.sh, dest.data(), c.dw, c.dh);
    // Whole buffers are compared, padding included.
    EXPECT_EQ(dest, PlainScale(source, c.sw, c.sh, c.dw, c.dh));
  }
}

// The bitmap's pixels as 24-bit work rows, read back through the layer.
Bytes PixelsOf(HBITMAP bitmap, int width, int height) {
  CScreenDC dc;
  BITMAPINFOHEADER info = MakeBitmapInfo24(width, height);
  Bytes rows(info.biSizeImage);
  // GetDIBits returns the number of scan lines it copied, so anything but height means an
  // incomplete read.
  EXPECT_EQ(GetDIBits(dc.GetSafeHdc(), bitmap, 0, height, rows.data(),
                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            height);
  return rows;
}

TEST(DibUtilities, ABitmapScalesAndComesBackAsAPackedDib) {
  TestDib dib(4, 4, 24);
  // The colours meet between columns 1 and 2, on a block boundary of the 4 to 2 reduction, so no
  // target pixel mixes them and the values stay exact.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) dib.Put24(x, y, x < 2 ? RGB(200, 100, 0) : RGB(0, 10, 250));
  HBITMAP bitmap = DibToBitmap(dib.bytes.data(), dib.bytes.size());
  ASSERT_TRUE(bitmap);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(bitmap, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 4);

  HBITMAP scaled = ScaleBitmap(bitmap, 2, 2);
  ASSERT_TRUE(scaled);
  Bytes rows = PixelsOf(scaled, 2, 2);
  EXPECT_EQ(rows[0], 0);    // blue of the left column
  EXPECT_EQ(rows[2], 200);  // its red
  EXPECT_EQ(rows[3], 250);  // blue of the right column

  HGLOBAL packed = BitmapToDib(scaled, BI_RGB, nullptr);
  ASSERT_TRUE(packed);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biWidth, 2);
  EXPECT_EQ(header->biHeight, 2);
  EXPECT_EQ(header->biBitCount, 32);
  // A 40-byte header and four 4-byte pixels, with no colour table between them.
  EXPECT_EQ(GlobalSize(packed), 40u + 2 * 2 * 4);
  const auto* pixels = reinterpret_cast<const uint8_t*>(header + 1);
  // Pixels are stored blue, green, red and a fourth byte: offset 2 is the first pixel's red,
  // offset 4 the second one's blue.
  EXPECT_EQ(pixels[2], 200);
  EXPECT_EQ(pixels[4], 250);
  GlobalUnlock(packed);
  GlobalFree(packed);
  EXPECT_EQ(BitmapToDib(scaled, BI_BITFIELDS, nullptr), nullptr);
  DeleteObject(scaled);
  DeleteObject(bitmap);
}

TEST(DibUtilities, AMonochromeBitmapComesBackWithItsTwoColourTable) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(memory, 8, 2);  // monochrome, as the memory DC's own
  ASSERT_TRUE(mono);
  HGLOBAL packed = BitmapToDib(mono, BI_RGB, nullptr);
  ASSERT_TRUE(packed);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
  EXPECT_EQ(header->biBitCount, 1);
  EXPECT_EQ(GlobalSize(packed), 40u + 2 * 4 + 2 * 4);  // two table entries, two 4-byte rows
  // The colour table follows the header directly, black first and then white.
  const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
  EXPECT_EQ(table[0].rgbRed, 0);
  EXPECT_EQ(table[1].rgbRed, 255);
  GlobalUnlock(packed);
  GlobalFree(packed);
  DeleteObject(mono);
  DeleteDC(memory);
}

TEST(DibUtilities, ScalingThatGrowsOneSideAndShrinksTheOtherIsRefused) {
  TestDib dib(100, 50, 24);
  HBITMAP bitmap = DibToBitmap(dib.bytes.data(), dib.bytes.size());
  ASSERT_TRUE(bitmap);
  // From 100 x 50, this size grows across and shrinks down; the next one does the reverse.
  EXPECT_EQ(ScaleBitmap(bitmap, 200, 40), nullptr);
  EXPECT_EQ(ScaleBitmap(bitmap, 50, 60), nullptr);
  EXPECT_EQ(ScaleBitmap(bitmap, 0, 50), nullptr);
  EXPECT_EQ(ScaleBitmap(bitmap, 65535, 65535), nullptr) << "beyond the largest screen bitmap";
  HBITMAP same = ScaleBitmap(bitmap, 100, 50);
  EXPECT_TRUE(same);
  DeleteObject(same);
  DeleteObject(bitmap);
  EXPECT_EQ(ScaleBitmap(nullptr, 10, 10), nullptr);
}

TEST(DibUtilities, DibsThatClaimMoreThanTheirBlockAreRefused) {
  TestDib eight(4, 4, 8);
  eight.Table()[3] = {1, 2, 3, 0};
  // The intact DIB is accepted first, so the refusals below come from what each case spoils.
  HBITMAP good = DibToBitmap(eight.bytes.data(), eight.bytes.size());
  EXPECT_TRUE(good);
  DeleteObject(good);
  struct Case {
    const char* name;
    void (*spoil)(TestDib&);
    size_t cut;
  };
  // 0x40000000 table entries of 4 bytes make 2^32, which is 0 in 32-bit arithmetic, so a size
  // check done in 32 bits would miss it. A height of 400 needs 1600 bytes of pixels where the
  // block has 16.
  const Case cases[] = {
      {"rows cut short", [](TestDib&) {}, 1},
      {"colours used beyond the block", [](TestDib& d) { d.Header().biClrUsed = 0x40000000; }, 0},
      {"height beyond the block", [](TestDib& d) { d.Header().biHeight = 400; }, 0},
      {"zero width", [](TestDib& d) { d.Header().biWidth = 0; }, 0},
      {"bit count 64", [](TestDib& d) { d.Header().biBitCount = 64; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDib dib(4, 4, 8);
    c.spoil(dib);
    // The copy ends where the size passed on ends, so ASan can catch a read beyond it.
    Bytes block(dib.bytes.begin(), dib.bytes.end() - static_cast<long>(c.cut));
    EXPECT_EQ(DibToBitmap(block.data(), block.size()), nullptr);
  }
  EXPECT_EQ(DibToBitmap(nullptr, 0), nullptr);
  // 39 bytes is one short of a BITMAPINFOHEADER.
  EXPECT_EQ(DibToBitmap(eight.bytes.data(), 39), nullptr);
}

}  // namespace
