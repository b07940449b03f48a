#pragma once
// Where the parts of a packed DIB (header, colour table or masks, rows) lie, checked against the
// bytes the block really holds before any pixel is read: a header that claims more than its block,
// a size that overflows or a zero or negative size is refused. Plain functions, any thread; the
// layout points into the caller's block, which the caller keeps alive.
#include <cstddef>
#include <optional>

#include "platform/gdi/GdiTypes.h"

// How the colour table is found. The JPEG writer's reading follows the header's own size and its
// bit-field masks; the logo's reading takes a 40-byte header and a full table, whatever the
// header says.
// The type of a BMP file, "BM".
constexpr WORD kBmpFileType = 0x4D42;

enum class DibHeaderRule { AsHeaderSays, Fixed40 };

enum class DibProblem { None, BadBitCount, Malformed };

struct PackedDibLayout {
  const BITMAPINFOHEADER* header = nullptr;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  const RGBQUAD* table = nullptr;  // 2, 16 or 256 entries for 8 bits or fewer, else null
  const BYTE* masks = nullptr;     // BI_BITFIELDS: red, green, blue DWORDs, maybe unaligned
  const BYTE* pixels = nullptr;    // the bottom row first
  size_t stride = 0;               // bytes per row, a multiple of 4
};

// The colour table entries a DIB of this depth carries: 2, 16 or 256, else 0.
int FullTableEntries(int bitCount);

// The layout, or nothing with the reason in *problem (when given).
std::optional<PackedDibLayout> ReadPackedDib(const void* dib, size_t dibBytes, DibHeaderRule rule,
                                             DibProblem* problem = nullptr);
