/*
 * Rearranges pixel bytes between DIB order (blue first, bottom row first) and the RGB top-down
 * rows that the JPEG library handles. Two of the functions work in place on plain 24-bit buffers.
 * The DIB path has ReadPackedDib check the block, then picks one source row per target row and
 * lets ConvertRow unpack it by bit depth. The range form does all the work, and the whole-image
 * form calls it from row 0.
 */
#include "images/RgbRows.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "images/PackedDib.h"

namespace {

constexpr DWORD kRed555 = 0x7C00;
constexpr DWORD kGreen555 = 0x03E0;
constexpr DWORD kBlue555 = 0x001F;

// One component of a 16-bit pixel: its bits brought to the top of a byte. A mask wider than 8
// bits keeps its top 8; an empty mask gives 0.
class MaskChannel {
 public:
  explicit MaskChannel(DWORD mask) : m_mask(mask) {
    // The shift stays 0 here because countr_zero(0) is 32, and shifting a DWORD that far is
    // undefined.
    if (mask == 0) return;
    m_shift = std::countr_zero(mask);
    // Mask 0x07E0 has shift 5 and six bits, so scale is 2 and a full green of 63 becomes 252, not
    // 255.
    m_scale = 8 - std::popcount(mask);
  }
  BYTE Extract(DWORD value) const {
    DWORD bits = (value & m_mask) >> m_shift;
    return static_cast<BYTE>(m_scale >= 0 ? bits << m_scale : bits >> -m_scale);
  }

 private:
  DWORD m_mask;
  int m_shift = 0;
  int m_scale = 0;
};

void PutEntry(const RGBQUAD& entry, BYTE* out) {
  out[0] = entry.rgbRed;
  out[1] = entry.rgbGreen;
  out[2] = entry.rgbBlue;
}

void ConvertRow(const PackedDibLayout& dib, const MaskChannel (&channels)[3], const BYTE* in,
                BYTE* out) {
  const int width = dib.width;
  switch (dib.bitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads bit 5 of in[1].
      for (int x = 0; x < width; ++x, out += 3)
        PutEntry(dib.table[(in[x >> 3] >> (7 - (x & 7))) & 1], out);
      break;
    case 4:
      for (int x = 0; x < width; ++x, out += 3)
        PutEntry(dib.table[(x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4)], out);
      break;
    case 8:
      for (int x = 0; x < width; ++x, out += 3) PutEntry(dib.table[in[x]], out);
      break;
    case 16:
      for (int x = 0; x < width; ++x, in += 2, out += 3) {
        // Built from single bytes, low byte first, so the row needs no alignment.
        DWORD value = static_cast<DWORD>(in[0]) | static_cast<DWORD>(in[1]) << 8;
        out[0] = channels[0].Extract(value);
        out[1] = channels[1].Extract(value);
        out[2] = channels[2].Extract(value);
      }
      break;
    case 24:
    case 32: {
      // At 32 bits the step of 4 passes over the fourth byte.
      const int step = dib.bitCount / 8;
      for (int x = 0; x < width; ++x, in += step, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
      break;
    }
  }
}

BOOL Fail(CString* pError, const char* text) {
  if (pError) *pError = text;
  return FALSE;
}

}  // namespace

BOOL SwapRedBlue(BYTE* pBuffer, UINT nWidth, UINT nHeight) {
  if (!pBuffer) return FALSE;
  const size_t pixels = static_cast<size_t>(nWidth) * nHeight;
  for (size_t i = 0; i < pixels; ++i, pBuffer += 3) std::swap(pBuffer[0], pBuffer[2]);
  return TRUE;
}

BOOL FlipRows(BYTE* pBuffer, UINT nBytesPerRow, UINT nRows) {
  if (!pBuffer) return FALSE;
  // Both rows go through scratch because rowA and rowB are the same memory at an odd middle row,
  // where a direct memcpy would overlap.
  std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[2 * static_cast<size_t>(nBytesPerRow)]);
  if (!scratch) return FALSE;
  BYTE* upper = scratch.get();
  BYTE* lower = upper + nBytesPerRow;
  // (rows + 1) / 2 steps: for an odd count the middle row is exchanged with itself.
  for (size_t i = 0; i < (static_cast<size_t>(nRows) + 1) / 2; ++i) {
    BYTE* rowA = pBuffer + i * nBytesPerRow;
    BYTE* rowB = pBuffer + (nRows - 1 - i) * static_cast<size_t>(nBytesPerRow);
    std::memcpy(upper, rowA, nBytesPerRow);
    std::memcpy(lower, rowB, nBytesPerRow);
    std::memcpy(rowA, lower, nBytesPerRow);
    std::memcpy(rowB, upper, nBytesPerRow);
  }
  return TRUE;
}

BOOL DibToRgbRows(const BYTE* pDib, size_t nDibBytes, UINT nRows, BYTE** ppRows,
                  CString* pError) {
  return DibToRgbRowRange(pDib, nDibBytes, 0, nRows, ppRows, pError);
}

BOOL DibToRgbRowRange(const BYTE* pDib, size_t nDibBytes, UINT nFirstRow, UINT nRows,
                      BYTE** ppRows, CString* pError) {
  if (!pDib || nRows < 1 || !ppRows || !pError) return Fail(pError, "Invalid input data");
  DibProblem problem = DibProblem::None;
  std::optional<PackedDibLayout> dib =
      ReadPackedDib(pDib, nDibBytes, DibHeaderRule::AsHeaderSays, &problem);
  // Tested before the empty layout, which would otherwise give the general message.
  if (problem == DibProblem::BadBitCount) return Fail(pError, "Invalid bitmap bit count");
  const UINT height = dib ? static_cast<UINT>(dib->height) : 0;
  // Subtracting keeps the test from overflowing, as nFirstRow + nRows could; the comparison before
  // it keeps the difference positive. With height 10 and first row 8, 3 rows exceed the 2 left.
  if (!dib || nFirstRow >= height || nRows > height - nFirstRow)
    return Fail(pError, "Invalid input data");

  // The 5-5-5 masks stand unless the DIB brings its own.
  DWORD masks[3] = {kRed555, kGreen555, kBlue555};
  // The masks follow a header of any size, so they need not be aligned.
  if (dib->masks) std::memcpy(masks, dib->masks, sizeof masks);
  const MaskChannel channels[3] = {MaskChannel(masks[0]), MaskChannel(masks[1]),
                                   MaskChannel(masks[2])};
  for (UINT i = 0; i < nRows; ++i) {
    // With height 10, nFirstRow 4 and i = 1, target row 5 reads stored row 4.
    const UINT sourceRow = height - 1 - (nFirstRow + i);
    ConvertRow(*dib, channels, dib->pixels + static_cast<size_t>(sourceRow) * dib->stride,
               ppRows[i]);
  }
  return TRUE;
}
