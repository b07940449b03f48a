// Pixel rearrangements and the DIB unpacking that feeds the JPEG writer, at every depth.
#include <gtest/gtest.h>

#include <vector>

#include "ImageTestSupport.h"
#include "images/RgbRows.h"

namespace {

using imagetest::Bytes;
using imagetest::TestDib;

// Target rows for DibToRgbRows and the pointers the call takes.
struct Rows {
  Rows(int width, int count) : data(count, Bytes(static_cast<size_t>(width) * 3, 0xEE)) {
    for (Bytes& row : data) pointers.push_back(row.data());
  }
  std::vector<Bytes> data;
  std::vector<BYTE*> pointers;
};

BOOL Convert(TestDib& dib, Rows& rows, CString* error) {
  return DibToRgbRows(dib.bytes.data(), dib.bytes.size(), static_cast<UINT>(rows.pointers.size()),
                      rows.pointers.data(), error);
}

TEST(RgbRows, SwapAndFlipMakeBgrBottomUpRowsAndKeepTheOddMiddleRow) {
  // 2 x 3 pixels, each byte numbered.
  Bytes buffer(18);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(SwapRedBlue(buffer.data(), 2, 3));
  ASSERT_TRUE(FlipRows(buffer.data(), 6, 3));
  const Bytes expected = {14, 13, 12, 17, 16, 15,  // the bottom row first
                          8,  7,  6,  11, 10, 9,   // the middle row stays
                          2,  1,  0,  5,  4,  3};
  EXPECT_EQ(buffer, expected);
  EXPECT_FALSE(SwapRedBlue(nullptr, 2, 3));
  EXPECT_FALSE(FlipRows(nullptr, 6, 3));
}

TEST(RgbRows, EveryDepthComesOutAsRedGreenBlueTopDown) {
  struct Case {
    const char* name;
    int bits;
    int width;
    DWORD compression;
    // Fills the DIB so that its top row holds these two pixels and its bottom row is black.
    void (*fill)(TestDib&);
    COLORREF first, second;
  };
  const Case cases[] = {
      {"1 bit, most significant first", 1, 9, BI_RGB,
       [](TestDib& d) {
         d.Table()[1] = {10, 20, 30, 0};
         d.Row(1)[0] = 0x80;  // pixel 0 is entry 1, pixel 1 entry 0
       },
       RGB(30, 20, 10), RGB(0, 0, 0)},
      {"4 bits, byte 0x1F is entries 1 and 15", 4, 3, BI_RGB,
       [](TestDib& d) {
         d.Table()[1] = {1, 2, 3, 0};
         d.Table()[15] = {200, 150, 100, 0};
         d.Row(1)[0] = 0x1F;
       },
       RGB(3, 2, 1), RGB(100, 150, 200)},
      {"8 bits", 8, 5, BI_RGB,
       [](TestDib& d) {
         d.Table()[7] = {7, 77, 177, 0};
         d.Table()[255] = {255, 0, 128, 0};
         d.Row(1)[0] = 7;
         d.Row(1)[1] = 255;
       },
       RGB(177, 77, 7), RGB(128, 0, 255)},
      // Width 3: 6 bytes a row, padded by 2; a shear would take the second pixel from padding.
      {"16 bits 5-5-5, odd width", 16, 3, BI_RGB,
       [](TestDib& d) {
         d.Row(1)[0] = 0x00; d.Row(1)[1] = 0x7C;  // 0x7C00: full red
         d.Row(1)[2] = 0x1F; d.Row(1)[3] = 0x00;  // 0x001F: full blue
         d.Row(0)[0] = 0xFF; d.Row(0)[1] = 0x7F;  // the bottom row, which must stay apart
       },
       RGB(248, 0, 0), RGB(0, 0, 248)},
      {"16 bits 5-6-5 bit fields", 16, 3, BI_BITFIELDS,
       [](TestDib& d) {
         d.SetMasks(0xF800, 0x07E0, 0x001F);
         d.Row(1)[0] = 0xE0; d.Row(1)[1] = 0x07;  // 0x07E0: full green, 6 bits
         d.Row(1)[2] = 0x00; d.Row(1)[3] = 0x08;  // 0x0800: the lowest red bit
       },
       RGB(0, 252, 0), RGB(8, 0, 0)},
      {"24 bits", 24, 2, BI_RGB,
       [](TestDib& d) {
         d.Put24(0, 0, RGB(1, 2, 3));
         d.Put24(1, 0, RGB(250, 128, 9));
       },
       RGB(1, 2, 3), RGB(250, 128, 9)},
      {"32 bits, the fourth byte ignored", 32, 2, BI_RGB,
       [](TestDib& d) {
         uint8_t* p = d.Row(1);
         p[0] = 3; p[1] = 2; p[2] = 1; p[3] = 0xAA;
         p[4] = 9; p[5] = 128; p[6] = 250; p[7] = 0xBB;
       },
       RGB(1, 2, 3), RGB(250, 128, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDib dib(c.width, 2, c.bits, c.compression);
    c.fill(dib);
    Rows rows(c.width, 2);
    CString error = "untouched";
    ASSERT_TRUE(Convert(dib, rows, &error)) << error.str();
    EXPECT_TRUE(imagetest::Near(rows.data[0].data(), c.first, 0));
    EXPECT_TRUE(imagetest::Near(rows.data[0].data() + 3, c.second, 0));
    if (c.bits != 16 || c.compression == BI_BITFIELDS) {
      EXPECT_TRUE(imagetest::Near(rows.data[1].data(), RGB(0, 0, 0), 0));
    }
  }
}

TEST(RgbRows, BadDibsAreRefusedWithTheirReasonAndNothingIsWritten) {
  struct Case {
    const char* name;
    void (*spoil)(TestDib&, size_t& bytes);
    const char* error;
  };
  const Case cases[] = {
      {"2 bits a pixel", [](TestDib& d, size_t&) { d.Header().biBitCount = 2; },
       "Invalid bitmap bit count"},
      {"rows beyond the block", [](TestDib& d, size_t&) { d.Header().biHeight = 1000; },
       "Invalid input data"},
      {"block cut short", [](TestDib&, size_t& bytes) { bytes -= 1; }, "Invalid input data"},
      {"width x height overflows", [](TestDib& d, size_t&) {
         d.Header().biWidth = 0x7FFFFFFF;
         d.Header().biHeight = 0x7FFFFFFF;
       }, "Invalid input data"},
      {"header size beyond the block", [](TestDib& d, size_t&) { d.Header().biSize = 100000; },
       "Invalid input data"},
      {"zero width", [](TestDib& d, size_t&) { d.Header().biWidth = 0; }, "Invalid input data"},
      {"negative height", [](TestDib& d, size_t&) { d.Header().biHeight = -2; },
       "Invalid input data"},
      {"shorter than a header", [](TestDib&, size_t& bytes) { bytes = 39; },
       "Invalid input data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDib dib(4, 2, 24);
    size_t bytes = dib.bytes.size();
    c.spoil(dib, bytes);
    // An exact copy, so a read past the claimed end is a read past the block.
    Bytes block(dib.bytes.begin(), dib.bytes.begin() + static_cast<long>(bytes));
    Rows rows(4, 2);
    CString error;
    EXPECT_FALSE(DibToRgbRows(block.data(), block.size(), 2, rows.pointers.data(), &error));
    EXPECT_EQ(error.str(), c.error);
    EXPECT_EQ(rows.data[0][0], 0xEE);
  }
  TestDib dib(4, 2, 24);
  Rows three(4, 3);
  CString error;
  EXPECT_FALSE(Convert(dib, three, &error)) << "more target rows than the DIB has";
  EXPECT_FALSE(DibToRgbRows(dib.bytes.data(), dib.bytes.size(), 0, three.pointers.data(), &error));
  EXPECT_EQ(error.str(), "Invalid input data");
  EXPECT_FALSE(DibToRgbRows(dib.bytes.data(), dib.bytes.size(), 2, three.pointers.data(), nullptr));
}

}  // namespace
