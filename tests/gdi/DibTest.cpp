// Device-independent bitmaps: every depth and both row orders round-trip through a screen
// bitmap, GetDIBits completes headers and colour tables, and malformed headers are refused
// before a byte is read.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "gdi/GdiTestSupport.h"
#include "platform/gdi/DibChecked.h"

namespace {

using gditest::SurfaceDc;

// A header with room for a full 256-entry colour table or three masks behind it.
struct Info {
  // The table must directly follow the 40-byte header, since a BITMAPINFO's colours or masks are
  // looked for right behind it. The whole struct is 40 + 256 * 4 = 1064 bytes.
  BITMAPINFOHEADER header = {};
  RGBQUAD colours[256] = {};
  // The pointer goes into the struct itself, so whatever GetDIBits writes through it appears in
  // `header` and `colours`.
  BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A negative height makes the DIB top-down, a positive one bottom-up. biSizeImage and biClrUsed
// stay 0; for 8 bits or fewer a biClrUsed of 0 means the full table of the depth.
Info MakeInfo(int width, int height, int bitCount, DWORD compression = BI_RGB) {
  Info info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  info.header.biCompression = compression;
  return info;
}

// The three masks take the place of the first three colour entries, where BI_BITFIELDS expects
// them, so a header can carry either masks or a table at that spot.
void SetMasks(Info& info, DWORD red, DWORD green, DWORD blue) {
  DWORD masks[3] = {red, green, blue};
  std::memcpy(info.colours, masks, sizeof(masks));
}

// Rows are rounded up to whole 32-bit words. 13 pixels of 24 bits are 312 bits: (312 + 31) / 32 =
// 10 words, so 40 bytes for 39 bytes of pixels.
size_t Stride(int width, int bitCount) { return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4; }

// Pixels of a DIB row for a depth: indices within the table for 8 bits or fewer (the default
// table's entries chosen so no two are the same colour), any value the depth can hold else.
std::vector<uint8_t> MakeBits(int width, int height, int bitCount, DWORD redMask16) {
  static const uint8_t kIndices8[] = {1, 2, 3, 4, 7, 8, 9, 11, 50, 100, 200, 230, 246, 247};
  const size_t stride = Stride(width, bitCount);
  // Zeroed because the cases below OR bits into place, and because the padding is compared too
  // when a test checks whole buffers.
  std::vector<uint8_t> bits(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bits.data() + stride * y;
    for (int x = 0; x < width; ++x) {
      // The pixel's number runs on across rows, so neighbouring rows get different patterns and a
      // swapped row order shows up.
      int n = y * width + x;
      switch (bitCount) {
        case 1:
          // The leftmost pixel sits in the highest bit. For x = 9 and n = 9 the bit goes to byte
          // 1, shifted by 6, giving 0x40.
          row[x / 8] |= static_cast<uint8_t>((n % 3 == 0) << (7 - x % 8));
          break;
        case 4:
          // The even column takes the high half of the byte. As 7 and 16 share no factor, sixteen
          // consecutive pixels use every index once.
          row[x / 2] |= static_cast<uint8_t>((n * 7 % 16) << (x % 2 ? 0 : 4));
          break;
        case 8:
          row[x] = kIndices8[n % sizeof(kIndices8)];
          break;
        // The red mask tells the two 16-bit layouts apart. For n = 12 the sum is 0x8015; 5-5-5
        // keeps 0x0015, because a set bit 15 belongs to no colour and could not come back from the
        // bitmap.
        case 16: {
          // Bit 15 is unused in 5-5-5 and stays clear.
          uint16_t value = static_cast<uint16_t>((n * 2731 + 17) & (redMask16 == 0x7C00 ? 0x7FFF : 0xFFFF));
          std::memcpy(row + x * 2, &value, 2);
          break;
        }
        case 24:
          for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<uint8_t>(n * 37 + c * 91);
          break;
        case 32:
          // The fourth byte keeps its 0, since a 32-bit read returns 0 there and the buffers must
          // be equal byte for byte.
          for (int c = 0; c < 3; ++c) row[x * 4 + c] = static_cast<uint8_t>(n * 53 + c * 29);
          break;
      }
    }
  }
  return bits;
}

// Each pass turns a DIB into a bitmap in the screen's 32-bit format and reads it back in the DIB's
// own format. Equality therefore also requires that a 5- or 6-bit channel, once widened to 8 bits,
// narrows to the value it came from.
TEST(DibTest, EveryDepthAndRowOrderRoundTripsThroughAScreenBitmap) {
  struct Depth {
    const char* name;
    int bitCount;
    DWORD compression;
    DWORD masks[3];
  };
  // The 5-5-5 masks only steer MakeBits. Its compression is BI_RGB, so they are never put into a
  // header.
  const Depth depths[] = {
      {"1 bit", 1, BI_RGB, {}},
      {"4 bits", 4, BI_RGB, {}},
      {"8 bits", 8, BI_RGB, {}},
      {"16 bits 5-5-5", 16, BI_RGB, {0x7C00, 0x03E0, 0x001F}},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
      {"24 bits", 24, BI_RGB, {}},
      {"32 bits", 32, BI_RGB, {}},
      {"32 bits, fields", 32, BI_BITFIELDS, {0x00FF0000, 0x0000FF00, 0x000000FF}},
  };
  SurfaceDc screen(4, 4);
  const int width = 13, height = 5;  // odd, so every depth pads its rows
  for (const Depth& depth : depths) {
    for (int order : {1, -1}) {
      SCOPED_TRACE(std::string(depth.name) + (order > 0 ? ", bottom-up" : ", top-down"));
      Info info = MakeInfo(width, height * order, depth.bitCount, depth.compression);
      if (depth.compression == BI_BITFIELDS)
        SetMasks(info, depth.masks[0], depth.masks[1], depth.masks[2]);
      // MakeInfo leaves an all-black table, which would make every pixel black and lose the
      // indices. Using the table that the later read also maps to lets each index return
      // unchanged; the probe's pixels play no part, as no rows are requested.
      if (depth.bitCount <= 8) {
        // The table GetDIBits will write, asked for first.
        HBITMAP probe = CreateCompatibleBitmap(screen.Get(), 1, 1);
        ASSERT_TRUE(GetDIBits(screen.Get(), probe, 0, 0, nullptr, info.Get(), DIB_RGB_COLORS));
        DeleteObject(probe);
      }
      std::vector<uint8_t> bits = MakeBits(width, height, depth.bitCount, depth.masks[0]);
      HBITMAP bitmap =
          CreateDIBitmap(screen.Get(), &info.header, CBM_INIT, bits.data(), info.Get(), DIB_RGB_COLORS);
      ASSERT_NE(bitmap, nullptr);
      BITMAP description;
      GetObject(bitmap, sizeof(description), &description);
      // The bitmap takes the screen's depth whatever the DIB's was, and its height is positive
      // even when the header's was negative.
      EXPECT_EQ(description.bmBitsPixel, 32);
      EXPECT_EQ(description.bmWidth, width);
      EXPECT_EQ(description.bmHeight, height);

      // A fresh header, so that the image size and colour table found after the read come from
      // GetDIBits and not from the header used for creation.
      Info back = MakeInfo(width, height * order, depth.bitCount, depth.compression);
      if (depth.compression == BI_BITFIELDS)
        SetMasks(back, depth.masks[0], depth.masks[1], depth.masks[2]);
      // The filler makes any byte left unwritten differ from `bits`, row padding included, because
      // MakeBits leaves padding at 0.
      std::vector<uint8_t> out(bits.size(), 0xCD);
      EXPECT_EQ(GetDIBits(screen.Get(), bitmap, 0, height, out.data(), back.Get(), DIB_RGB_COLORS),
                height);
      EXPECT_EQ(out, bits);
      EXPECT_EQ(back.header.biSizeImage, bits.size());
      EXPECT_TRUE(DeleteObject(bitmap));
    }
  }
}

// The expected colours are worked out by hand, so a channel misread the same way in both
// directions, which a round trip would let pass, fails here.
TEST(DibTest, EachDepthReadsItsPixelsAsTheColoursTheyMean) {
  struct Case {
    const char* name;
    int bitCount;
    DWORD compression;
    // As a word, an RGBQUAD holds red in bits 16 to 23 and blue in the lowest byte: 0x0A141E is
    // red 10, green 20, blue 30.
    std::vector<DWORD> tableOrMasks;  // RGBQUAD words for the table, or the three masks
    std::vector<uint8_t> pixel;       // one pixel's bytes, row padding added below
    COLORREF colour;
  };
  // In the widened case the bytes 0x10, 0x02 form 0x0210, which is green 16 and blue 16 of 31.
  // Repeating the top bits below gives 16 * 8 + 16 / 4 = 132. In the 10-bit case, red is 1023 of
  // 1023 and becomes 255.
  const Case cases[] = {
      {"1 bit", 1, BI_RGB, {0x000000, 0x0A141E}, {0x80}, RGB(10, 20, 30)},
      {"4 bits", 4, BI_RGB, {0, 0, 0, 0, 0, 0x00FF8000}, {0x50}, RGB(255, 128, 0)},
      {"8 bits, index past the table", 8, BI_RGB, {0x123456}, {0x01}, RGB(0, 0, 0)},
      {"16 bits 5-5-5 red", 16, BI_RGB, {}, {0x00, 0x7C}, RGB(255, 0, 0)},
      {"16 bits 5-5-5 widened", 16, BI_RGB, {}, {0x10, 0x02}, RGB(0, 132, 132)},
      {"16 bits 5-6-5 green", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07}, RGB(0, 255, 0)},
      {"24 bits", 24, BI_RGB, {}, {1, 2, 3}, RGB(3, 2, 1)},
      {"32 bits", 32, BI_RGB, {}, {1, 2, 3, 99}, RGB(3, 2, 1)},
      {"32 bits, swapped fields", 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, {1, 2, 3, 0}, RGB(1, 2, 3)},
      {"32 bits, 10-bit fields", 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0x00, 0x00, 0xF0, 0x3F}, RGB(255, 0, 0)},
  };
  SurfaceDc screen(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info info = MakeInfo(1, 1, c.bitCount, c.compression);
    // The count limits the table to the listed entries. That is what puts index 1 past the end in
    // the 8-bit case, whose table has one entry.
    if (c.bitCount <= 8) info.header.biClrUsed = static_cast<DWORD>(c.tableOrMasks.size());
    for (size_t i = 0; i < c.tableOrMasks.size(); ++i)
      std::memcpy(&info.colours[i], &c.tableOrMasks[i], sizeof(DWORD));
    std::vector<uint8_t> bits = c.pixel;
    // Four bytes are the stride of a one-pixel row at every depth here, from 1 bit to 32.
    bits.resize(4, 0);
    HBITMAP bitmap = CreateDIBitmap(screen.Get(), &info.header, CBM_INIT, bits.data(), info.Get(),
                                    DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    // Reading back as plain 32 bits involves neither table nor masks, so only the creation step
    // depends on the case. The bytes come as blue, green, red, hence out[2] for red.
    Info plain = MakeInfo(1, -1, 32);
    uint8_t out[4] = {};
    ASSERT_EQ(GetDIBits(screen.Get(), bitmap, 0, 1, out, plain.Get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(RGB(out[2], out[1], out[0]), c.colour);
    // The unused byte reads as 0 even where the source pixel had 99 in it.
    EXPECT_EQ(out[3], 0);
    DeleteObject(bitmap);
  }
}

// The result is copied to the screen with BitBlt and not read with GetDIBits, so an order reversed
// in both DIB directions could not cancel out.
TEST(DibTest, ABottomUpDibStoresItsLowestRowFirst) {
  // Two 24-bit rows: red stored first, blue second. Bottom-up, blue is the top row.
  const uint8_t bits[] = {0, 0, 255, 0, 255, 0, 0, 0};
  for (int order : {1, -1}) {
    SCOPED_TRACE(order > 0 ? "bottom-up" : "top-down");
    SurfaceDc screen(1, 2);
    Info info = MakeInfo(1, 2 * order, 24);
    HBITMAP bitmap = CreateDIBitmap(screen.Get(), &info.header, CBM_INIT, bits, info.Get(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(screen.Get());
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(screen.Get(), 0, 0, 1, 2, memory, 0, 0, SRCCOPY);
    COLORREF top = order > 0 ? RGB(0, 0, 255) : RGB(255, 0, 0);
    COLORREF bottom = order > 0 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    EXPECT_EQ(screen.Pixels().PixelAt(0, 0), top);
    EXPECT_EQ(screen.Pixels().PixelAt(0, 1), bottom);
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
}

// With a null buffer GetDIBits transfers no pixels and fills in the header, table or masks
// instead. Each block starts from a new header, so nothing carries over from the previous query.
TEST(DibTest, GetDibitsWithoutABufferCompletesTheHeader) {
  SurfaceDc screen(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), 10, 3);

  // Bit count 0: the bitmap's own format.
  Info query = MakeInfo(0, 0, 0);
  ASSERT_TRUE(GetDIBits(screen.Get(), bitmap, 0, 3, nullptr, query.Get(), DIB_RGB_COLORS));
  EXPECT_EQ(query.header.biWidth, 10);
  EXPECT_EQ(query.header.biHeight, 3);
  EXPECT_EQ(query.header.biBitCount, 32);
  // 10 pixels of 4 bytes over 3 rows.
  EXPECT_EQ(query.header.biSizeImage, 120u);

  // 8 bits: the image size and the whole colour table.
  Info eight = MakeInfo(10, 3, 8);
  // The filler is a grey that none of the checked entries has, so each of them must have been
  // written by the call.
  std::memset(eight.colours, 0xAA, sizeof(eight.colours));
  ASSERT_TRUE(GetDIBits(screen.Get(), bitmap, 0, 3, nullptr, eight.Get(), DIB_RGB_COLORS));
  // 10 bytes of indices are padded to 12, over 3 rows.
  EXPECT_EQ(eight.header.biSizeImage, 36u);
  auto colourOf = [](const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); };
  EXPECT_EQ(colourOf(eight.colours[0]), RGB(0, 0, 0));
  EXPECT_EQ(colourOf(eight.colours[7]), RGB(192, 192, 192));
  // Index 195 checks the layout of the colour cube: it starts at entry 10, and red, green and blue
  // levels from 0 to 5 weigh 36, 6 and 1. Red 5, green 0, blue 5 is magenta.
  EXPECT_EQ(colourOf(eight.colours[10 + 36 * 5 + 6 * 0 + 5]), RGB(255, 0, 255));
  EXPECT_EQ(colourOf(eight.colours[255]), RGB(255, 255, 255));

  // 16-bit fields without masks: the platform's 5-6-5.
  Info fields = MakeInfo(10, 3, 16, BI_BITFIELDS);
  ASSERT_TRUE(GetDIBits(screen.Get(), bitmap, 0, 3, nullptr, fields.Get(), DIB_RGB_COLORS));
  DWORD masks[3];
  std::memcpy(masks, fields.colours, sizeof(masks));
  EXPECT_EQ(masks[0], 0xF800u);
  EXPECT_EQ(masks[1], 0x07E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
  EXPECT_EQ(fields.header.biSizeImage, 60u);

  // A palette selected into the DC gives the table of an 8-bit read.
  struct {
    // LOGPALETTE declares a single entry, so the second one comes from the array placed behind it;
    // the count of 2 covers both.
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } palette = {{0x300, 2, {{10, 20, 30, 0}}}, {{40, 50, 60, 0}}};
  HPALETTE hpal = CreatePalette(&palette.head);
  HPALETTE previous = SelectPalette(screen.Get(), hpal, FALSE);
  EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(screen.Get()), 0u);
  Info mapped = MakeInfo(10, 3, 8);
  ASSERT_TRUE(GetDIBits(screen.Get(), bitmap, 0, 3, nullptr, mapped.Get(), DIB_RGB_COLORS));
  EXPECT_EQ(colourOf(mapped.colours[1]), RGB(40, 50, 60));
  // Entries beyond the two of the palette are black.
  EXPECT_EQ(colourOf(mapped.colours[2]), RGB(0, 0, 0));
  // The old palette goes back first, so that `hpal` is no longer in use by the DC when it is
  // deleted.
  SelectPalette(screen.Get(), previous, FALSE);
  EXPECT_TRUE(DeleteObject(hpal));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DibTest, PartialCallsTouchOnlyTheirRows) {
  SurfaceDc screen(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), 1, 3);
  Info info = MakeInfo(1, 3, 32);
  // The buffer starts with the first row transferred, not with row 0 of the DIB, so a single row
  // of 4 bytes is enough.
  const uint8_t one[] = {1, 2, 3, 0};
  // Stored row 1 of a bottom-up DIB of three rows is the middle row.
  EXPECT_EQ(SetDIBits(screen.Get(), bitmap, 1, 1, one, info.Get(), DIB_RGB_COLORS), 1);
  uint8_t all[12];
  std::memset(all, 0xEE, sizeof(all));
  ASSERT_EQ(GetDIBits(screen.Get(), bitmap, 0, 3, all, info.Get(), DIB_RGB_COLORS), 3);
  // The outer rows keep the black of the new bitmap. Four bytes per row, so the written row
  // occupies bytes 4 to 7.
  const uint8_t expected[] = {0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(all, expected, sizeof(all)));
  // Stored rows run from 0 to 2; a start at 3 or beyond transfers nothing and returns 0.
  EXPECT_EQ(SetDIBits(screen.Get(), bitmap, 3, 1, one, info.Get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(screen.Get(), bitmap, 5, 1, all, info.Get(), DIB_RGB_COLORS), 0);
  DeleteObject(bitmap);
}

// Each case departs from a usable header or buffer size in one respect and goes through the
// creating, writing and reading calls in turn.
TEST(DibTest, MalformedHeadersAndShortBuffersAreRefused) {
  struct Case {
    const char* name;
    Info info;
    // A claimed size only: the Info behind it is always complete, so a short claim can be tested
    // without memory really ending there.
    size_t infoBytes;  // of the header with its table
    size_t bitsBytes;  // of the pixels
    UINT usage = DIB_RGB_COLORS;
    // GetDIBits writes masks and tables rather than reading them: zero masks ask for its own.
    bool getRefuses = true;
  };
  auto base = [](int bitCount, DWORD compression = BI_RGB) { return MakeInfo(4, 2, bitCount, compression); };
  // Takes the Info by value, so the change applies to a copy.
  auto with = [](Info info, auto change) {
    change(info.header);
    return info;
  };
  auto fields16 = [&]() {
    Info info = base(16, BI_BITFIELDS);
    SetMasks(info, 0xF800, 0x07E0, 0x001F);
    return info;
  };
  auto masked = [&](DWORD r, DWORD g, DWORD b) {
    Info info = base(16, BI_BITFIELDS);
    SetMasks(info, r, g, b);
    return info;
  };
  const size_t full = sizeof(Info);
  // Sizes miss by little: three colours need 12 bytes behind the header and get 8, and two 24-bit
  // rows need 24 bytes and get 23. The overlapping masks share bit 0x0800. INT_MIN is special
  // because its positive counterpart does not fit an int. The 2 GB case claims SIZE_MAX bytes, so
  // a short buffer cannot be what refuses it.
  const Case cases[] = {
      {"core header", with(base(24), [](auto& h) { h.biSize = 12; }), full, 64},
      {"header one byte short", with(base(24), [](auto& h) { h.biSize = 39; }), full, 64},
      {"header beyond the largest kind", with(base(24), [](auto& h) { h.biSize = 200; }), full, 64},
      {"header beyond its buffer", base(24), 39, 64},
      {"header size beyond its buffer", with(base(24), [](auto& h) { h.biSize = 108; }), 100, 64},
      {"no width", with(base(24), [](auto& h) { h.biWidth = 0; }), full, 64},
      {"negative width", with(base(24), [](auto& h) { h.biWidth = -4; }), full, 64},
      {"no height", with(base(24), [](auto& h) { h.biHeight = 0; }), full, 64},
      {"most negative height", with(base(24), [](auto& h) { h.biHeight = INT_MIN; }), full, 64},
      {"too wide", with(base(24), [](auto& h) { h.biWidth = 70000; }), full, 64},
      {"two planes", with(base(24), [](auto& h) { h.biPlanes = 2; }), full, 64},
      {"7 bits", with(base(24), [](auto& h) { h.biBitCount = 7; }), full, 64},
      {"2 bits", with(base(24), [](auto& h) { h.biBitCount = 2; }), full, 64},
      {"run-length 8 bits", base(8, BI_RLE8), full, 64},
      {"fields on 24 bits", base(24, BI_BITFIELDS), full, 64},
      {"fields on 8 bits", base(8, BI_BITFIELDS), full, 64},
      {"more colours than 8 bits hold", with(base(8), [](auto& h) { h.biClrUsed = 300; }), full, 64},
      {"colour table beyond its buffer", base(8), 40 + 255 * 4, 64},
      {"short colour table beyond its buffer", with(base(4), [](auto& h) { h.biClrUsed = 3; }), 40 + 8, 64},
      {"masks beyond their buffer", fields16(), 40 + 8, 64},
      {"no masks", masked(0, 0, 0), full, 64, DIB_RGB_COLORS, false},
      {"split mask", masked(0xF00F, 0x07E0, 0x0010), full, 64},
      {"overlapping masks", masked(0xF800, 0x0FE0, 0x001F), full, 64},
      {"mask beyond 16 bits", masked(0x1F0000, 0x07E0, 0x001F), full, 64},
      {"pixels one byte short", base(24), full, 2 * Stride(4, 24) - 1},
      {"image beyond 2 GB", with(base(32), [](auto& h) { h.biWidth = 65535; h.biHeight = 65535; }),
       full, SIZE_MAX},
      {"palette indices", base(8), full, 64, DIB_PAL_COLORS},
  };
  SurfaceDc screen(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), 4, 2);
  std::vector<uint8_t> bits(64, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No claim may exceed the real 64 bytes, or a wrongly accepted case would run past the buffer.
    // SIZE_MAX is exempt, as that case has to be refused before any pixel is touched.
    ASSERT_LE(c.bitsBytes == SIZE_MAX ? 0 : c.bitsBytes, bits.size());
    Info info = c.info;
    // The checked creation call takes no usage argument, so the palette-index case has nothing to
    // try there.
    if (c.usage == DIB_RGB_COLORS) {
      EXPECT_EQ(plat::CreateDIBitmapChecked(screen.Get(), info.Get(), c.infoBytes, bits.data(),
                                            c.bitsBytes),
                nullptr);
    }
    // Writing comes before reading because GetDIBits may fill in `info`. With zero masks it
    // supplies its own, and a write after that would no longer see a header without masks.
    EXPECT_EQ(plat::SetDIBitsChecked(screen.Get(), bitmap, 0, 2, bits.data(), c.bitsBytes, info.Get(),
                                     c.infoBytes, c.usage),
              0);
    std::vector<uint8_t> out(64, 0);
    int got = plat::GetDIBitsChecked(screen.Get(), bitmap, 0, 2, out.data(), c.bitsBytes,
                                     info.Get(), c.infoBytes, c.usage);
    EXPECT_EQ(got, c.getRefuses ? 0 : 2);
  }
  // The well-formed header of the same table is taken, so the refusals above are the header's.
  Info good = fields16();
  // Both sizes are exact: 40 + 12 bytes for header and masks, 2 * 8 for the pixels. This also
  // shows that the limits do not ask for more than is needed.
  EXPECT_EQ(plat::SetDIBitsChecked(screen.Get(), bitmap, 0, 2, bits.data(), 2 * Stride(4, 16),
                                   good.Get(), 40 + 12, DIB_RGB_COLORS),
            2);
  DeleteObject(bitmap);
}

// These forms receive no buffer sizes, so only faults visible in the header or in a null argument
// can be caught.
TEST(DibTest, TheUncheckedFormsRefuseWhatTheHeaderAloneShowsIsWrong) {
  SurfaceDc screen(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), 4, 2);
  uint8_t bits[64] = {};
  Info bad = MakeInfo(4, 2, 24);
  bad.header.biBitCount = 7;
  EXPECT_EQ(SetDIBits(screen.Get(), bitmap, 0, 2, bits, bad.Get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(screen.Get(), bitmap, 0, 2, bits, bad.Get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(CreateDIBitmap(screen.Get(), &bad.header, CBM_INIT, bits, bad.Get(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(screen.Get(), nullptr, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
  // Without CBM_INIT only the header's size matters.
  HBITMAP blank = CreateDIBitmap(screen.Get(), &bad.header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  EXPECT_NE(blank, nullptr);
  DeleteObject(blank);
  Info good = MakeInfo(4, 2, 24);
  // A null pixel pointer is an error when writing, whereas GetDIBits takes it as a query for the
  // header.
  EXPECT_EQ(SetDIBits(screen.Get(), bitmap, 0, 2, nullptr, good.Get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBits(nullptr, bitmap, 0, 2, bits, good.Get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(screen.Get(), nullptr, 0, 2, bits, good.Get(), DIB_RGB_COLORS), 0);
  DeleteObject(bitmap);
}

}  // namespace
