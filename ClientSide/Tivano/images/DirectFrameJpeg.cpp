#include "images/DirectFrameJpeg.h"

#include <cstring>
#include <memory>
#include <new>

#include "images/DibUtilities.h"
#include "images/JpegFile.h"
#include "images/PackedDib.h"
#include "images/ScaleWeights.h"
#include "platform/core/CString.h"

namespace {

// The largest screen bitmap the layer makes (32 bits a pixel): a frame or a target beyond it
// fails on the full route, so it is left to that route.
constexpr unsigned long long kLargestScreenBitmapBytes = 1ull << 28;

bool FitsScreenBitmap(int width, int height) {
  return width <= 0xFFFF && height <= 0xFFFF &&
         4ull * static_cast<unsigned>(width) * static_cast<unsigned>(height) <=
             kLargestScreenBitmapBytes;
}

// The frame's rows as the scaler's 24-bit work rows, bottom row first as in the DIB. A 24-bit
// frame's rows are those already (same stride), so nothing is copied for it.
const BYTE* WorkRows(const PackedDibLayout& frame, std::unique_ptr<BYTE[]>& storage) {
  if (frame.bitCount == 24) return frame.pixels;
  const size_t stride = Stride24(static_cast<size_t>(frame.width));
  storage.reset(new (std::nothrow) BYTE[stride * static_cast<size_t>(frame.height)]);
  if (!storage) return nullptr;
  for (int y = 0; y < frame.height; ++y) {
    const BYTE* in = frame.pixels + static_cast<size_t>(y) * frame.stride;
    BYTE* out = storage.get() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < frame.width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
  }
  return storage.get();
}

}  // namespace

std::optional<BOOL> SaveFrameDirectly(const BYTE* pDib, size_t nDibBytes, WORD nWidth,
                                      WORD nHeight, int nQuality, LPCSTR pszPath) {
  std::optional<PackedDibLayout> frame = ReadPackedDib(pDib, nDibBytes, DibHeaderRule::AsHeaderSays);
  if (!frame || (frame->bitCount != 24 && frame->bitCount != 32)) return std::nullopt;
  const BITMAPINFOHEADER& header = *frame->header;
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
      header.biClrUsed != 0 || header.biPlanes != 1)
    return std::nullopt;
  const int w = frame->width, h = frame->height, W = nWidth, H = nHeight;
  if (W == 0 || H == 0 || (W < w && H > h) || (W > w && H < h)) return std::nullopt;
  if (!FitsScreenBitmap(w, h) || !FitsScreenBitmap(W, H)) return std::nullopt;

  CString error;
  if (W == w && H == h) return WriteDibAsJpeg(pDib, nDibBytes, nQuality, pszPath, &error);

  std::unique_ptr<BYTE[]> converted;
  const BYTE* source = WorkRows(*frame, converted);
  if (!source) return FALSE;
  // The scaler writes every pixel of the target, so its block is not cleared first; the
  // padding at the end of a row is never read.
  const BITMAPINFOHEADER targetHeader = MakeBitmapInfo24(W, H);
  const size_t targetBytes = sizeof targetHeader + targetHeader.biSizeImage;
  std::unique_ptr<BYTE[]> target(new (std::nothrow) BYTE[targetBytes]);
  if (!target) return FALSE;
  std::memcpy(target.get(), &targetHeader, sizeof targetHeader);
  BYTE* targetRows = target.get() + sizeof targetHeader;
  if (W > w || H > h)
    EnlargePixels(source, static_cast<WORD>(w), static_cast<WORD>(h), targetRows, nWidth, nHeight);
  else
    ShrinkPixels(source, static_cast<WORD>(w), static_cast<WORD>(h), targetRows, nWidth, nHeight);
  converted.reset();
  return WriteDibAsJpeg(target.get(), targetBytes, nQuality, pszPath, &error);
}
