/*
 * Moves pictures between packed DIBs and screen bitmaps and resizes them, with a screen DC made
 * afresh in each call that needs one. Incoming DIBs are measured from their own header before GDI
 * sees the pixels. Scaling goes out to 24-bit rows in memory, through the pixel scaler, and back
 * into a new bitmap. The way back to a DIB asks GDI for the size first and the pixels second.
 * Failures come back as null, with whatever was acquired so far released.
 */
#include "images/DibUtilities.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "images/OwnedHandles.h"
#include "images/ScaleWeights.h"
#include "images/ScreenDC.h"
#include "platform/gdi/DibChecked.h"
#include "platform/gdi/WinGdi.h"

namespace {

constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
// Three DWORD colour masks, which follow the header of a BI_BITFIELDS DIB.
constexpr size_t kMaskBytes = 12;
// The largest screen bitmap the layer makes (32 bits a pixel); a larger target is refused before
// its work rows are allocated.
constexpr unsigned long long kLargestScreenBitmapBytes = 1ull << 28;

// A palette selected into a DC for one conversion, and the previous one put back after it.
class PaletteSelection {
 public:
  PaletteSelection(HDC dc, HPALETTE palette) : m_dc(dc) {
    m_previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  ~PaletteSelection() {
    // A null previous palette means the selection failed, so there is nothing to put back.
    if (m_previous) SelectPalette(m_dc, m_previous, FALSE);
  }
  PaletteSelection(const PaletteSelection&) = delete;
  PaletteSelection& operator=(const PaletteSelection&) = delete;

 private:
  HDC m_dc;
  HPALETTE m_previous = nullptr;
};

}  // namespace

HBITMAP DibToBitmap(const BYTE* pDib, size_t nDibBytes) {
  if (!pDib || nDibBytes < kHeaderBytes) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, pDib, sizeof header);
  // Keeps the shift below within 64 bits.
  if (header.biBitCount > 32) return nullptr;
  const unsigned long long colours =
      header.biClrUsed ? header.biClrUsed : 1ull << header.biBitCount;
  // Computed in 64 bits, so a huge biClrUsed cannot wrap. An 8-bit DIB with biClrUsed 0 has 256
  // colours, a 1024-byte table and its pixels at offset 1064.
  const unsigned long long tableBytes =
      header.biBitCount <= 8
          ? colours * 4
          : header.biClrUsed * 4ull + (header.biCompression == BI_BITFIELDS ? kMaskBytes : 0);
  if (tableBytes > nDibBytes - kHeaderBytes) return nullptr;
  const size_t pixelsOffset = kHeaderBytes + static_cast<size_t>(tableBytes);

  // The layer's screen is true colour (no RC_PALETTE), so no palette is realised for the DIB's
  // colours: they reach the bitmap as they are.
  CScreenDC dc;
  if (!dc.GetSafeHdc()) return nullptr;
  return plat::CreateDIBitmapChecked(dc.GetSafeHdc(), reinterpret_cast<const BITMAPINFO*>(pDib),
                                     pixelsOffset, pDib + pixelsOffset, nDibBytes - pixelsOffset);
}

BITMAPINFOHEADER MakeBitmapInfo24(int nWidth, int nHeight) {
  BITMAPINFOHEADER header{};
  header.biSize = kHeaderBytes;
  header.biWidth = nWidth;
  header.biHeight = nHeight;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // A width of 5 takes 15 bytes, padded to 16, so 5 x 2 gives 32. A negative or zero dimension
  // gives 0.
  header.biSizeImage =
      static_cast<DWORD>(Stride24(nWidth > 0 ? nWidth : 0) * (nHeight > 0 ? nHeight : 0));
  return header;
}

HBITMAP ScaleBitmap(HBITMAP hBitmap, WORD nWidth, WORD nHeight) {
  BITMAP bm{};
  if (!GetObject(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
      bm.bmWidth > 0xFFFF || bm.bmHeight > 0xFFFF || nWidth == 0 || nHeight == 0)
    return nullptr;
  const int w = bm.bmWidth, h = bm.bmHeight, W = nWidth, H = nHeight;
  // One dimension may stay equal: 640 x 480 to 640 x 600 enlarges, while 640 x 480 to 800 x 400 is
  // refused.
  if ((W < w && H > h) || (W > w && H < h)) return nullptr;
  // The 4ull makes the product 64-bit. 8192 x 8192 is exactly the limit and passes.
  if (4ull * W * H > kLargestScreenBitmapBytes) return nullptr;

  CScreenDC dc;
  if (!dc.GetSafeHdc()) return nullptr;
  BITMAPINFOHEADER sourceInfo = MakeBitmapInfo24(w, h);
  BITMAPINFOHEADER destInfo = MakeBitmapInfo24(W, H);
  const size_t sourceBytes = Stride24(w) * h, destBytes = Stride24(W) * H;
  std::unique_ptr<BYTE[]> source(new (std::nothrow) BYTE[sourceBytes]);
  if (!source) return nullptr;
  // Fewer than h lines would leave part of the source rows unset, so a partial read counts as
  // failure.
  if (plat::GetDIBitsChecked(dc.GetSafeHdc(), hBitmap, 0, h, source.get(), sourceBytes,
                             reinterpret_cast<BITMAPINFO*>(&sourceInfo), sizeof sourceInfo,
                             DIB_RGB_COLORS) != h)
    return nullptr;
  // At the same size the scaler would copy every pixel as it is, so the rows are kept instead.
  // Otherwise it writes every pixel of the target, which therefore is not cleared first.
  std::unique_ptr<BYTE[]> dest;
  if (W == w && H == h) {
    dest = std::move(source);
  } else {
    dest.reset(new (std::nothrow) BYTE[destBytes]);
    if (!dest) return nullptr;
    if (W > w || H > h)
      EnlargePixels(source.get(), w, h, dest.get(), nWidth, nHeight);
    else
      ShrinkPixels(source.get(), w, h, dest.get(), nWidth, nHeight);
    // Frees the source rows before the target bitmap is allocated, which lowers the peak memory.
    source.reset();
  }

  HBITMAP scaled = CreateCompatibleBitmap(dc.GetSafeHdc(), W, H);
  if (!scaled) return nullptr;
  if (plat::SetDIBitsChecked(dc.GetSafeHdc(), scaled, 0, H, dest.get(), destBytes,
                             reinterpret_cast<const BITMAPINFO*>(&destInfo), sizeof destInfo,
                             DIB_RGB_COLORS) != H) {
    DeleteObject(scaled);
    return nullptr;
  }
  return scaled;
}

HGLOBAL BitmapToDib(HBITMAP hBitmap, DWORD dwCompression, HPALETTE hPalette) {
  // The block below has room for a header and colour table only, not for colour masks.
  if (dwCompression == BI_BITFIELDS) return nullptr;
  HPALETTE palette = hPalette ? hPalette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  BITMAP bm{};
  if (!GetObject(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;

  BITMAPINFOHEADER header{};
  header.biSize = kHeaderBytes;
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  header.biCompression = dwCompression;
  const size_t colours = header.biBitCount <= 8 ? size_t{1} << header.biBitCount : 0;
  const size_t headerBlock = kHeaderBytes + colours * sizeof(RGBQUAD);

  CScreenDC dc;
  if (!dc.GetSafeHdc()) return nullptr;
  // Declared after the DC, so the old palette is put back before the DC goes.
  PaletteSelection selection(dc.GetSafeHdc(), palette);
  OwnedGlobal block(GlobalAlloc(GMEM_FIXED, headerBlock));
  if (!block) return nullptr;
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(block.get()));
  std::memcpy(info, &header, sizeof header);
  // With no pixel buffer, GDI only completes the header, including biSizeImage, and the colour
  // table.
  if (!plat::GetDIBitsChecked(dc.GetSafeHdc(), hBitmap, 0, header.biHeight, nullptr, 0, info,
                              headerBlock, DIB_RGB_COLORS))
    return nullptr;
  size_t imageBytes = info->bmiHeader.biSizeImage;
  // Fallback when GDI leaves the size at 0: 24 bits at width 5 is (120 + 31) / 32 * 4 = 16 bytes a
  // row. Compressed formats get half as much again, since the coded data can outgrow the raw rows.
  if (imageBytes == 0) {
    imageBytes = (static_cast<size_t>(header.biBitCount) * header.biWidth + 31) / 32 * 4 *
                 static_cast<size_t>(header.biHeight);
    if (dwCompression != BI_RGB) imageBytes = imageBytes * 3 / 2;
  }

  // The block may move, so info must not be used after this. If it fails, the old block is still
  // valid and its owner frees it.
  HGLOBAL grown = GlobalReAlloc(block.get(), headerBlock + imageBytes, GMEM_MOVEABLE);
  if (!grown) return nullptr;
  // The old handle is given up without freeing, because the reallocation has already consumed it.
  block.release();
  block.reset(grown);
  auto* data = static_cast<BYTE*>(GlobalLock(grown));
  const int lines = data ? plat::GetDIBitsChecked(dc.GetSafeHdc(), hBitmap, 0, header.biHeight,
                                                  data + headerBlock, imageBytes,
                                                  reinterpret_cast<BITMAPINFO*>(data),
                                                  headerBlock, DIB_RGB_COLORS)
                         : 0;
  GlobalUnlock(grown);
  // The owner still holds the block here and frees it; only success hands it to the caller.
  if (lines == 0) return nullptr;
  return block.release();
}
