/*
 * Turns a caller's DIB header into a DibFormat whose sizes, offsets and masks have been checked,
 * or into nothing. ReadDibFormat works in a fixed order: it makes sure a header can be read,
 * bounds the fields, computes row and image sizes in 64 bits, and then locates either the colour
 * table or the masks. Each later step relies on the limits set by the earlier ones. ReadMask and
 * Fits hold the tests for one channel mask and for one byte range.
 */
#include "platform/gdi/DibFormat.h"

#include <bit>
#include <cstring>

namespace plat {
namespace {

constexpr DWORD kSmallestHeader = sizeof(BITMAPINFOHEADER);
// The largest header the platform defines; its masks sit inside it from the third version on.
constexpr DWORD kLargestHeader = 124;
// The basic 40-byte header plus three 4-byte masks. From this size on the masks are found at
// offset 40, inside the header.
constexpr DWORD kHeaderWithMasks = 52;
constexpr int kLargestSide = 65535;
constexpr uint64_t kLargestImage = 0x7FFFFFFF;

std::optional<ChannelMask> ReadMask(DWORD mask, int bitCount) {
  if (mask == 0) return std::nullopt;
  // Bits above the pixel's width are refused. The depth is compared with 32 first because shifting
  // a 32-bit value by 32 is undefined.
  if (bitCount < 32 && (mask >> bitCount) != 0) return std::nullopt;
  ChannelMask channel;
  channel.mask = mask;
  // For 0x07E0 the shift is 5 and the count 6, and 0x07E0 >> 5 is 0x3F, six ones in a row. For
  // 0x0A00 the shift is 9 and the count 2, but 0x0A00 >> 9 is 5, not 3, so it is refused.
  channel.shift = std::countr_zero(mask);
  channel.bits = std::popcount(mask);
  // The bits must be one run.
  if ((mask >> channel.shift) != (channel.bits == 32 ? 0xFFFFFFFFu : (1u << channel.bits) - 1))
    return std::nullopt;
  return channel;
}

bool Fits(size_t offset, size_t bytes, size_t available) {
  // Subtracting after the first test avoids the sum `offset + bytes`, which could wrap around and
  // seem to fit.
  return offset <= available && bytes <= available - offset;
}

}  // namespace

std::optional<DibFormat> ReadDibFormat(const BITMAPINFO* info, size_t infoBytes, UINT usage,
                                       MaskUse masks) {
  // `infoBytes` has to cover the basic header before any of its fields is read.
  if (!info || usage != DIB_RGB_COLORS || infoBytes < kSmallestHeader) return std::nullopt;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < kSmallestHeader || header.biSize > kLargestHeader ||
      header.biSize > infoBytes)
    return std::nullopt;
  if (header.biPlanes != 1) return std::nullopt;
  // These limits allow the height to be negated without overflow.
  if (header.biWidth <= 0 || header.biWidth > kLargestSide || header.biHeight == 0 ||
      header.biHeight < -kLargestSide || header.biHeight > kLargestSide)
    return std::nullopt;

  DibFormat format;
  format.width = header.biWidth;
  format.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  format.topDown = header.biHeight < 0;
  format.bitCount = header.biBitCount;
  format.compression = header.biCompression;
  format.tableOffset = header.biSize;
  switch (format.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (format.compression != BI_RGB) return std::nullopt;
      break;
    case 16:
    case 32:
      if (format.compression != BI_RGB && format.compression != BI_BITFIELDS) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }

  // A row of 5 pixels at 24 bits is 120 bits: (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
  // The largest sides at 32 bits exceed 32-bit arithmetic, hence the 64-bit product.
  const uint64_t stride = (static_cast<uint64_t>(format.width) * format.bitCount + 31) / 32 * 4;
  const uint64_t image = stride * static_cast<uint64_t>(format.height);
  if (image > kLargestImage) return std::nullopt;
  format.stride = static_cast<size_t>(stride);
  format.imageBytes = static_cast<size_t>(image);

  if (format.bitCount <= 8) {
    const DWORD full = 1u << format.bitCount;
    // Zero means a full table, 16 entries at 4 bits. More than the depth can index is refused, so
    // the later conversion to int and the table size stay small.
    if (header.biClrUsed > full) return std::nullopt;
    format.tableEntries = header.biClrUsed ? static_cast<int>(header.biClrUsed) : static_cast<int>(full);
    if (!Fits(format.tableOffset, static_cast<size_t>(format.tableEntries) * sizeof(RGBQUAD),
              infoBytes))
      return std::nullopt;
    return format;
  }

  if (format.compression == BI_RGB) {
    // 5-5-5 for 16 bits, 8-8-8 for 32; 24 bits are plain blue, green, red bytes.
    bool sixteen = format.bitCount == 16;
    // The results are dereferenced unchecked because these constants are single runs that fit
    // their depth.
    format.red = *ReadMask(sixteen ? 0x7C00 : 0xFF0000, format.bitCount);
    format.green = *ReadMask(sixteen ? 0x03E0 : 0x00FF00, format.bitCount);
    format.blue = *ReadMask(sixteen ? 0x001F : 0x0000FF, format.bitCount);
    return format;
  }

  // Bit fields: inside a header that is large enough, else right after the header.
  format.masksOffset = header.biSize >= kHeaderWithMasks ? kSmallestHeader : header.biSize;
  if (!Fits(format.masksOffset, 3 * sizeof(DWORD), infoBytes)) return std::nullopt;
  DWORD given[3];
  std::memcpy(given, reinterpret_cast<const BYTE*>(info) + format.masksOffset, sizeof(given));
  // Defaults apply only when all three masks are zero; a single zero mask is rejected by ReadMask.
  // They go into the local copy, and the caller's header is not written here.
  if (masks == MaskUse::FillWhenZero && given[0] == 0 && given[1] == 0 && given[2] == 0) {
    bool sixteen = format.bitCount == 16;
    given[0] = sixteen ? 0xF800 : 0xFF0000;
    given[1] = sixteen ? 0x07E0 : 0x00FF00;
    given[2] = sixteen ? 0x001F : 0x0000FF;
  }
  std::optional<ChannelMask> red = ReadMask(given[0], format.bitCount);
  std::optional<ChannelMask> green = ReadMask(given[1], format.bitCount);
  std::optional<ChannelMask> blue = ReadMask(given[2], format.bitCount);
  if (!red || !green || !blue) return std::nullopt;
  // With overlapping masks one bit would belong to two channels, and combining the channels with
  // OR when encoding would mix them.
  if ((red->mask & green->mask) || (red->mask & blue->mask) || (green->mask & blue->mask))
    return std::nullopt;
  format.red = *red;
  format.green = *green;
  format.blue = *blue;
  return format;
}

}  // namespace plat
