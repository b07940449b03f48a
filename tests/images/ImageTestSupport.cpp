/*
 * Makes and checks the image tests' data: files as bytes, JPEG pictures coded by libjpeg, and
 * packed DIBs with their BMP files. EncodeJpeg and DecodeJpeg share one pattern: they own a state
 * struct, install Jump as the error exit, let RunEncode or RunDecode make the library calls, then
 * destroy the coder whether or not that worked. A fatal libjpeg error thus becomes a false return
 * instead of ending the process. BitByBitScans supplies scan lists for a JpegLayout, and the bytes
 * of a TestDib become a file through BmpFileOf and WriteBytes.
 */
#include "ImageTestSupport.h"

#include <unistd.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace imagetest {
namespace {

// The libjpeg part must stay the first member: the coder knows only its address, and Jump casts
// that address back to the whole struct to find the jump buffer.
struct TestErrors {
  jpeg_error_mgr pub;
  jmp_buf recovery;
};

// libjpeg requires that its error exit does not return. The jump makes setjmp in RunDecode or
// RunEncode return a second time, now with 1.
[[noreturn]] void Jump(j_common_ptr coder) {
  std::longjmp(reinterpret_cast<TestErrors*>(coder->err)->recovery, 1);
}

// Everything both coders touch after setjmp lives outside the frame that calls it.
struct DecodeState {
  TestErrors errors;
  // Zeroed, so that destroying it finds nothing to free if creating the decoder fails.
  jpeg_decompress_struct decoder{};
  Decoded out;
};

bool RunDecode(DecodeState& s, const Bytes& file) {
  // This must be set in the function that makes the library calls, because the frame has to be
  // alive when Jump returns to it.
  if (setjmp(s.errors.recovery)) return false;
  jpeg_create_decompress(&s.decoder);
  jpeg_mem_src(&s.decoder, file.data(), file.size());
  jpeg_read_header(&s.decoder, TRUE);
  jpeg_start_decompress(&s.decoder);
  // The output sizes are valid only once decompression has started.
  s.out.width = s.decoder.output_width;
  s.out.height = s.decoder.output_height;
  s.out.components = s.decoder.output_components;
  s.out.pixels.resize(static_cast<size_t>(s.out.width) * s.out.height * s.out.components);
  while (s.decoder.output_scanline < s.decoder.output_height) {
    JSAMPROW row = s.out.pixels.data() + static_cast<size_t>(s.decoder.output_scanline) *
                                             s.out.width * s.out.components;
    jpeg_read_scanlines(&s.decoder, &row, 1);
  }
  jpeg_finish_decompress(&s.decoder);
  return true;
}

struct EncodeState {
  TestErrors errors;
  jpeg_compress_struct encoder{};
  // Null and 0 make jpeg_mem_dest allocate the buffer itself; EncodeJpeg frees it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool RunEncode(EncodeState& s, const JpegLayout& layout, const Bytes& pixels) {
  if (setjmp(s.errors.recovery)) return false;
  jpeg_create_compress(&s.encoder);
  jpeg_mem_dest(&s.encoder, &s.buffer, &s.size);
  s.encoder.image_width = layout.width;
  s.encoder.image_height = layout.height;
  s.encoder.input_components = layout.components;
  // Set before jpeg_set_defaults, which chooses its settings by the input colour space.
  s.encoder.in_color_space =
      layout.components == 1 ? JCS_GRAYSCALE : layout.components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&s.encoder);
  jpeg_set_quality(&s.encoder, layout.quality, TRUE);
  // An explicit scan list wins over the progressive flag. It comes after the defaults, which clear
  // the scan fields, and the encoder keeps only a pointer, so the layout must outlive the
  // encoding.
  if (!layout.scans.empty()) {
    s.encoder.scan_info = layout.scans.data();
    s.encoder.num_scans = static_cast<int>(layout.scans.size());
  } else if (layout.progressive) {
    jpeg_simple_progression(&s.encoder);
  }
  jpeg_start_compress(&s.encoder, TRUE);
  const size_t rowBytes = static_cast<size_t>(layout.width) * layout.components;
  while (s.encoder.next_scanline < s.encoder.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + s.encoder.next_scanline * rowBytes;
    jpeg_write_scanlines(&s.encoder, &row, 1);
  }
  jpeg_finish_compress(&s.encoder);
  return true;
}

}  // namespace

std::string PathOf(const std::string& name) {
  // With a null buffer getcwd allocates the string, which the caller has to free.
  char* cwd = getcwd(nullptr, 0);
  std::string path = std::string(cwd) + "/" + name;
  std::free(cwd);
  return path;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A fatal check in a helper leaves only the helper; the calling test runs on.
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty result, not a failure.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

Bytes EncodeJpeg(const JpegLayout& layout, const Bytes& pixels) {
  EncodeState s;
  s.encoder.err = jpeg_std_error(&s.errors.pub);
  s.errors.pub.error_exit = &Jump;
  bool ok = RunEncode(s, layout, pixels);
  jpeg_destroy_compress(&s.encoder);
  Bytes file;
  if (ok) file.assign(s.buffer, s.buffer + s.size);
  std::free(s.buffer);
  EXPECT_TRUE(ok) << "the test's own JPEG could not be made";
  return file;
}

// Only fatal errors give nullopt. Damage that libjpeg merely warns about does not reach Jump and
// still yields a picture.
std::optional<Decoded> DecodeJpeg(const Bytes& file) {
  DecodeState s;
  s.decoder.err = jpeg_std_error(&s.errors.pub);
  s.errors.pub.error_exit = &Jump;
  bool ok = RunDecode(s, file);
  jpeg_destroy_decompress(&s.decoder);
  if (!ok) return std::nullopt;
  return std::move(s.out);
}

std::vector<jpeg_scan_info> BitByBitScans(int acCoefficients) {
  std::vector<jpeg_scan_info> scans;
  auto add = [&](int ss, int se, int ah, int al) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = 1;
    scan.component_index[0] = 0;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    scans.push_back(scan);
  };
  constexpr int kTopBit = 10;  // the library's largest successive-approximation shift
  // Coefficient 0 is the DC one, so acCoefficients = 2 gives 3 x 11 = 33 scans. Each refinement's
  // Ah repeats the Al of the scan before it: 0/10, 10/9, down to 1/0.
  for (int k = 0; k <= acCoefficients; ++k) {
    add(k, k, 0, kTopBit);
    for (int al = kTopBit - 1; al >= 0; --al) add(k, k, al + 1, al);
  }
  return scans;
}

TestDib::TestDib(int width, int bottomUpHeight, int bitCount, DWORD compression)
    : height(bottomUpHeight) {
  size_t tableBytes = bitCount <= 8 ? (size_t{1} << bitCount) * 4 : 0;
  if (compression == BI_BITFIELDS) tableBytes = 12;
  // Rounds the row up to whole 4-byte units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32
  // * 4 gives 16 bytes for 15 used.
  stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
  pixelsOffset = sizeof(BITMAPINFOHEADER) + tableBytes;
  bytes.assign(pixelsOffset + stride * bottomUpHeight, 0);
  BITMAPINFOHEADER& h = Header();
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = bottomUpHeight;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = compression;
}

// The masks lie where a colour table would. Only BI_BITFIELDS reserves these 12 bytes at 16 bits
// and more; otherwise they would overwrite pixels.
void TestDib::SetMasks(DWORD red, DWORD green, DWORD blue) {
  DWORD masks[3] = {red, green, blue};
  std::memcpy(bytes.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
}

void TestDib::Put24(int x, int y, COLORREF colour) {
  // At height 240, y = 0 is stored row 239. The bytes go in as blue, green, red.
  uint8_t* p = Row(height - 1 - y) + x * 3;
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
}

Bytes BmpFileOf(const Bytes& dib) {
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfSize = static_cast<DWORD>(sizeof header + dib.size());
  Bytes file(sizeof header + dib.size());
  std::memcpy(file.data(), &header, sizeof header);
  if (!dib.empty()) std::memcpy(file.data() + sizeof header, dib.data(), dib.size());
  return file;
}

bool Near(const uint8_t* rgb, COLORREF colour, int tolerance) {
  return std::abs(rgb[0] - GetRValue(colour)) <= tolerance &&
         std::abs(rgb[1] - GetGValue(colour)) <= tolerance &&
         std::abs(rgb[2] - GetBValue(colour)) <= tolerance;
}

}  // namespace imagetest
