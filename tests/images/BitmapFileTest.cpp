// BMP files read into a global block, and the files whose headers claim more than they hold.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestSupport.h"
#include "images/BitmapFile.h"

namespace {

using imagetest::Bytes;
using imagetest::TestDib;

// A width of 5 leaves padding in the rows at each depth except 32 bits, so the comparison covers
// padding as well as pixels.
TEST(BitmapFile, TheBlockHoldsTheFileFromItsInfoHeaderOn) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TestDib dib(5, 3, bits);
    // Filling starts past the info header and colour table, so the header stays valid for the
    // reader.
    for (size_t i = dib.pixelsOffset; i < dib.bytes.size(); ++i)
      dib.bytes[i] = static_cast<uint8_t>(i * 7);
    const std::string path = imagetest::PathOf("read.bmp");
    const Bytes file = imagetest::BmpFileOf(dib.bytes);
    imagetest::WriteBytes(path, file);
    HGLOBAL block = ReadBitmapFile(path.c_str());
    ASSERT_TRUE(block);
    // At 24 bits a row takes 16 bytes, so the DIB is 40 + 48 = 88 bytes, the file 102, and the
    // block ends in 14 zero bytes.
    EXPECT_EQ(GlobalSize(block), file.size());
    const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(data, dib.bytes.data(), dib.bytes.size()), 0);
    // The block is as large as the whole file; the bytes past the DIB are zero.
    for (size_t i = dib.bytes.size(); i < file.size(); ++i) EXPECT_EQ(data[i], 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
  }
}

TEST(BitmapFile, MissingShortForeignAndOverclaimingFilesGiveNull) {
  TestDib dib(4, 4, 8);
  const Bytes good = imagetest::BmpFileOf(dib.bytes);
  struct Case {
    const char* name;
    Bytes file;
  };
  // The header is copied back after the change, so an edit made through the file argument lasts
  // only outside bytes 14 to 53. The "not BM" case edits byte 0 and is kept.
  auto spoiled = [&](auto change) {
    // The info header sits at offset 14, unaligned: changed in a copy.
    Bytes file = good;
    BITMAPINFOHEADER header;
    std::memcpy(&header, file.data() + 14, sizeof header);
    change(header, file);
    std::memcpy(file.data() + 14, &header, sizeof header);
    return file;
  };
  // The good file is 14 + 40 + 1024 + 16 = 1094 bytes. The cut colour table keeps 100 of its 1024
  // bytes, and a height of 5000 would need 20000 bytes of rows.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the file header", Bytes(good.begin(), good.begin() + 10)},
      {"not BM", spoiled([](BITMAPINFOHEADER&, Bytes& f) { f[0] = 'X'; })},
      {"only the file header", Bytes(good.begin(), good.begin() + 14)},
      {"rows cut short", Bytes(good.begin(), good.end() - 1)},
      {"colour table cut short", Bytes(good.begin(), good.begin() + 14 + 40 + 100)},
      {"height beyond the file", spoiled([](BITMAPINFOHEADER& h, Bytes&) { h.biHeight = 5000; })},
      {"width x height overflows", spoiled([](BITMAPINFOHEADER& h, Bytes&) {
         // Cut to 32 bits, the product of these two is 1, so a check in 32-bit arithmetic could
         // take this for a tiny picture.
         h.biWidth = 0x7FFFFFFF;
         h.biHeight = 0x7FFFFFFF;
       })},
      {"zero width", spoiled([](BITMAPINFOHEADER& h, Bytes&) { h.biWidth = 0; })},
      {"negative height", spoiled([](BITMAPINFOHEADER& h, Bytes&) { h.biHeight = -4; })},
      {"7 bits", spoiled([](BITMAPINFOHEADER& h, Bytes&) { h.biBitCount = 7; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = imagetest::PathOf("bad.bmp");
    imagetest::WriteBytes(path, c.file);
    EXPECT_EQ(ReadBitmapFile(path.c_str()), nullptr);
  }
  EXPECT_EQ(ReadBitmapFile(imagetest::PathOf("missing.bmp").c_str()), nullptr);
  EXPECT_EQ(ReadBitmapFile(nullptr), nullptr);
}

}  // namespace
