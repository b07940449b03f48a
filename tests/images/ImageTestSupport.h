#pragma once
// Helpers of the image tests: files written and read as bytes, JPEG pictures made and decoded
// with libjpeg directly (so the code under test is checked against the library, not against
// itself), and packed DIBs of any depth built byte by byte.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/gdi/GdiTypes.h"

namespace imagetest {

using Bytes = std::vector<uint8_t>;

// Under the sandbox's current directory.
std::string PathOf(const std::string& name);
void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// Rows top-down, `components` samples a pixel (1: grey, 3: RGB, 4: CMYK), no padding. An empty
// scan list means the library's baseline (or, with `progressive`, its simple progression).
struct JpegLayout {
  JpegLayout(int w, int h, int comps = 3, int q = 90, bool prog = false)
      : width(w), height(h), components(comps), quality(q), progressive(prog) {}
  int width = 0;
  int height = 0;
  int components = 3;
  int quality = 90;
  bool progressive = false;
  std::vector<jpeg_scan_info> scans;
};
Bytes EncodeJpeg(const JpegLayout& layout, const Bytes& pixels);

struct Decoded {
  int width = 0;
  int height = 0;
  int components = 0;
  Bytes pixels;  // top-down, as the library gives them
};
std::optional<Decoded> DecodeJpeg(const Bytes& file);

// A scan script for a grey picture with the DC scans and single-coefficient AC scans of the
// coefficients 1 to `acCoefficients`, each refined bit by bit: 11 scans per coefficient.
std::vector<jpeg_scan_info> BitByBitScans(int acCoefficients);

// A packed DIB: header, full colour table (8 bits or fewer) or masks (BI_BITFIELDS), then
// bottom-up rows padded to 4 bytes, all zero until the test writes them.
struct TestDib {
  TestDib(int width, int height, int bitCount, DWORD compression = BI_RGB);
  BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  RGBQUAD* Table() { return reinterpret_cast<RGBQUAD*>(bytes.data() + sizeof(BITMAPINFOHEADER)); }
  void SetMasks(DWORD red, DWORD green, DWORD blue);
  // Row 0 is the bottom row, as stored.
  uint8_t* Row(int stored) { return bytes.data() + pixelsOffset + stride * stored; }
  // A 24-bit picture's pixel at (x, y), y counted from the top.
  void Put24(int x, int y, COLORREF colour);

  Bytes bytes;
  size_t pixelsOffset = 0;
  size_t stride = 0;
  int height = 0;
};

// A BMP file: the 14-byte file header before the DIB.
Bytes BmpFileOf(const Bytes& dib);

// The three bytes of a decoded or converted pixel are each within `tolerance` of the colour.
bool Near(const uint8_t* rgb, COLORREF colour, int tolerance);

}  // namespace imagetest
