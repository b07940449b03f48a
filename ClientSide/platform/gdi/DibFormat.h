#pragma once
// Reads and checks a DIB header (BITMAPINFO) before any pixel is touched: sizes, depth,
// compression, colour table and bit-field masks, each against the bytes the caller says the
// header occupies, with every product checked for overflow. Plain functions, any thread.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/GdiTypes.h"

namespace plat {

// For callers that cannot tell how big their buffer is: the header is trusted to describe it.
constexpr size_t kUnknownSize = SIZE_MAX;

struct ChannelMask {
  DWORD mask = 0;
  int shift = 0;  // of the lowest bit
  int bits = 0;   // contiguous bits from there
};

struct DibFormat {
  int width = 0;
  int height = 0;  // rows; the header's sign says only the order
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  ChannelMask red, green, blue;  // 16 and 32 bits per pixel
  size_t tableOffset = 0;        // from the header's start: the colour table or the masks
  size_t masksOffset = 0;        // where bit-field masks are, for BI_BITFIELDS
  int tableEntries = 0;          // colour table entries, 8 bits per pixel or fewer
  size_t stride = 0;             // bytes per row, a multiple of 4
  size_t imageBytes = 0;         // stride x height
};

// Zero masks of a BI_BITFIELDS header are an error when pixels are read from the caller, and a
// request for the platform's masks (5-6-5, 8-8-8) when the layer writes pixels for it.
enum class MaskUse { Given, FillWhenZero };

// Nothing when the header is malformed or claims more than `infoBytes` (the header with its
// colour table or masks) holds. Only DIB_RGB_COLORS and uncompressed or bit-field DIBs of 1, 4,
// 8, 16, 24 and 32 bits per pixel are taken; sides are limited to 65535 pixels and the image to
// 2 GB - 1 bytes, as for the global memory that carries packed DIBs.
std::optional<DibFormat> ReadDibFormat(const BITMAPINFO* info, size_t infoBytes, UINT usage,
                                       MaskUse masks);

}  // namespace plat
