/*
 * Turns a packed DIB block into a layout of pointers and sizes, or refuses it with a reason.
 * ReadPackedDib walks an offset from the header past the table or masks to the rows, and compares
 * it with the block size before the layout is handed out. No pixel is read and nothing is copied.
 */
#include "images/PackedDib.h"

namespace {

constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr size_t kMaskBytes = 3 * sizeof(DWORD);

std::optional<PackedDibLayout> Refuse(DibProblem reason, DibProblem* problem) {
  if (problem) *problem = reason;
  return std::nullopt;
}

}  // namespace

int FullTableEntries(int bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

std::optional<PackedDibLayout> ReadPackedDib(const void* dib, size_t dibBytes, DibHeaderRule rule,
                                             DibProblem* problem) {
  if (problem) *problem = DibProblem::None;
  if (!dib || dibBytes < kHeaderBytes) return Refuse(DibProblem::Malformed, problem);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
  const auto* base = static_cast<const BYTE*>(dib);

  PackedDibLayout layout;
  layout.header = header;
  layout.bitCount = header->biBitCount;
  switch (layout.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return Refuse(DibProblem::BadBitCount, problem);
  }
  // Rows are read bottom-up only, so a top-down (negative) height is refused with the others.
  if (header->biWidth <= 0 || header->biHeight <= 0) return Refuse(DibProblem::Malformed, problem);
  layout.width = header->biWidth;
  layout.height = header->biHeight;

  size_t offset = kHeaderBytes;
  if (rule == DibHeaderRule::AsHeaderSays) {
    // The header's own size moves everything after it, so it may be neither shorter than the
    // fields read here nor longer than the block.
    if (header->biSize < kHeaderBytes || header->biSize > dibBytes)
      return Refuse(DibProblem::Malformed, problem);
    if (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS)
      return Refuse(DibProblem::Malformed, problem);
    offset = header->biSize;
  }
  if (int entries = FullTableEntries(layout.bitCount); entries > 0) {
    // The header's count of used colours is not consulted: an 8-bit DIB has to hold 256 entries,
    // 1024 bytes, before its rows. Any pixel index therefore stays inside the table.
    layout.table = reinterpret_cast<const RGBQUAD*>(base + offset);
    offset += static_cast<size_t>(entries) * sizeof(RGBQUAD);
  } else if (rule == DibHeaderRule::AsHeaderSays && header->biCompression == BI_BITFIELDS) {
    layout.masks = base + offset;
    offset += kMaskBytes;
  }
  // Also keeps dibBytes - offset below from wrapping around.
  if (offset > dibBytes) return Refuse(DibProblem::Malformed, problem);

  // width < 2^31 and at most 32 bits a pixel: the row length fits 64 bits; the image may not.
  uint64_t rowBits = static_cast<uint64_t>(layout.width) * static_cast<uint64_t>(layout.bitCount);
  // Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 units, 16 bytes.
  layout.stride = static_cast<size_t>((rowBits + 31) / 32 * 4);
  size_t imageBytes = 0;
  if (__builtin_mul_overflow(layout.stride, static_cast<size_t>(layout.height), &imageBytes) ||
      imageBytes > dibBytes - offset)
    return Refuse(DibProblem::Malformed, problem);
  layout.pixels = base + offset;
  return layout;
}
