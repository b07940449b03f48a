// GetDIBits, SetDIBits and CreateDIBitmap, checked against the caller's buffers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibChecked.h"
#include "platform/gdi/DibFormat.h"
#include "platform/gdi/DibPixels.h"
#include "platform/gdi/GdiTable.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/WinGdi.h"

namespace plat {
namespace {

// `format` must come from ReadDibFormat on this same `info`, which has checked that the entries
// lie inside the caller's buffer. The offset is the header's own size, so longer headers are
// skipped correctly.
std::vector<RGBQUAD> TableOf(const BITMAPINFO* info, const DibFormat& format) {
  const auto* first =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + format.tableOffset);
  return std::vector<RGBQUAD>(first, first + format.tableEntries);
}

// The DIB's rows in memory order, each with the bitmap row it stands for: the DIB's rows are
// counted from the top of the picture, and a bottom-up DIB stores the last one first.
template <typename Visit>
int ForEachRow(const DibFormat& format, UINT start, UINT lines, int bitmapHeight, Visit visit) {
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    int stored = static_cast<int>(start + i);
    // For a bottom-up DIB of height 10 with `start` 2, buffer row 0 is stored row 2 and lands on
    // bitmap row 10 - 1 - 2 = 7. Top-down it would be row 2.
    int y = format.topDown ? stored : format.height - 1 - stored;
    // Rows outside the bitmap are passed over without being counted, while `i` still advances
    // through the buffer. With a bottom-up DIB of 10 rows and a bitmap of 8, stored rows 0 and 1
    // (y 9 and 8) are skipped and the result is 8.
    if (y < 0 || y >= bitmapHeight) continue;
    visit(i, y);
    ++copied;
  }
  return copied;
}

// How many rows of the buffer a call reads or writes: those from `start` that the DIB has.
UINT RowsInCall(const DibFormat& format, UINT start, UINT lines) {
  // This test also keeps the subtraction below from wrapping. For height 10, `start` 8 and `lines`
  // 5, two rows remain.
  if (start >= static_cast<UINT>(format.height)) return 0;
  return std::min(lines, static_cast<UINT>(format.height) - start);
}

bool BitsFit(const DibFormat& format, UINT rows, size_t bitsBytes) {
  // The caller's buffer begins at row `start`, so only the rows of this call have to fit, not the
  // whole image. `rows` is at most the height, so the product stays within the image size
  // ReadDibFormat has already limited.
  return bitsBytes == kUnknownSize || format.stride * rows <= bitsBytes;
}

// GetDIBits with a header of bit count 0: the bitmap's own format, without a colour table.
int DescribeBitmap(const BitmapObject& bitmap, BITMAPINFO* info) {
  BITMAPINFOHEADER& header = info->bmiHeader;
  // Only biSize is taken from the caller; the other fields are overwritten. The height is reported
  // as positive, which describes a bottom-up DIB.
  if (header.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  header.biWidth = bitmap.surface->Width();
  header.biHeight = bitmap.surface->Height();
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitmap.BitsPerPixel());
  header.biCompression = BI_RGB;
  // Rows are rounded up to whole 32-bit units: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8
  // bytes.
  header.biSizeImage = static_cast<DWORD>(
      (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4 * header.biHeight);
  header.biClrUsed = 0;
  header.biClrImportant = 0;
  return TRUE;
}

}  // namespace

int SetDIBitsChecked(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                     size_t bitsBytes, const BITMAPINFO* info, size_t infoBytes, UINT usage) {
  std::shared_ptr<BitmapObject> target = GdiTable::Instance().ResolveAs<BitmapObject>(bitmap);
  if (!DeviceContext::Find(dc) || !target || !bits) return 0;
  // Pixels are being read, so bit-field masks have to be supplied: all-zero masks are refused here
  // rather than replaced by defaults.
  std::optional<DibFormat> format = ReadDibFormat(info, infoBytes, usage, MaskUse::Given);
  if (!format) return 0;
  UINT rows = RowsInCall(*format, start, lines);
  // Every refusal comes before the first write, so a call that fails here leaves the bitmap
  // unchanged.
  if (rows == 0 || !BitsFit(*format, rows, bitsBytes)) return 0;

  DibRowCodec codec(*format, format->bitCount <= 8 ? TableOf(info, *format) : std::vector<RGBQUAD>{});
  Surface& surface = *target->surface;
  const bool monochrome = target->format == BitmapFormat::Monochrome;
  // A DIB narrower than the bitmap changes only its own columns; the pixels to the right keep
  // their values. A wider one is cut off.
  const int count = std::min(format->width, surface.Width());
  std::lock_guard<std::recursive_mutex> lock(surface.Mutex());
  return ForEachRow(*format, start, rows, surface.Height(), [&](UINT i, int y) {
    uint8_t* pixels = surface.Data() + static_cast<size_t>(y) * surface.Stride();
    codec.Decode(static_cast<const uint8_t*>(bits) + format->stride * i, count, pixels);
    // Even a monochrome bitmap keeps four bytes per pixel, and Decode has just written full
    // colours there. The second pass sends each pixel through PixelOf so the row holds monochrome
    // values again.
    if (!monochrome) return;
    for (int x = 0; x < count; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, pixels + x * 4, 4);
      pixel = PixelOf(ColourOf(pixel), true);
      std::memcpy(pixels + x * 4, &pixel, 4);
    }
  });
}

int GetDIBitsChecked(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits,
                     size_t bitsBytes, BITMAPINFO* info, size_t infoBytes, UINT usage) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  std::shared_ptr<BitmapObject> source = GdiTable::Instance().ResolveAs<BitmapObject>(bitmap);
  // The size test must precede the look at biBitCount below, which reads from the caller's header.
  if (!context || !source || !info || infoBytes < sizeof(BITMAPINFOHEADER) ||
      usage != DIB_RGB_COLORS)
    return 0;
  if (info->bmiHeader.biBitCount == 0) return bits ? 0 : DescribeBitmap(*source, info);
  std::optional<DibFormat> format = ReadDibFormat(info, infoBytes, usage, MaskUse::FillWhenZero);
  if (!format) return 0;

  // The header is completed even when no pixels are asked for.
  std::vector<RGBQUAD> table;
  auto* base = reinterpret_cast<BYTE*>(info);
  if (format->bitCount <= 8) {
    // With the stock palette selected, a null palette makes ColourTableFor use the standard table
    // for the depth. Another palette supplies its own entries, and the pixels are then matched
    // against those.
    bool stockPalette = context->Palette().handle == StockObject(DEFAULT_PALETTE);
    table = ColourTableFor(format->bitCount, format->tableEntries,
                           stockPalette ? nullptr : context->Palette().object.get());
    // ColourTableFor returns exactly `tableEntries` entries, the number ReadDibFormat checked
    // against `infoBytes`, so this copy stays inside the header buffer.
    std::memcpy(base + format->tableOffset, table.data(), table.size() * sizeof(RGBQUAD));
  } else if (format->compression == BI_BITFIELDS) {
    // The masks are written back because ReadDibFormat may have filled in defaults for zeros.
    // Without this the caller could not interpret the pixels it receives.
    DWORD masks[3] = {format->red.mask, format->green.mask, format->blue.mask};
    std::memcpy(base + format->masksOffset, masks, sizeof(masks));
  }
  // The size covers the full image, even when `start` and `lines` ask for only some rows.
  info->bmiHeader.biSizeImage = static_cast<DWORD>(format->imageBytes);
  if (!bits) return TRUE;

  UINT rows = RowsInCall(*format, start, lines);
  if (rows == 0 || !BitsFit(*format, rows, bitsBytes)) return 0;
  // The codec takes over the very table just copied to the caller, so the indices it writes refer
  // to the colours the caller sees.
  DibRowCodec codec(*format, std::move(table));
  Surface& surface = *source->surface;
  const int count = std::min(format->width, surface.Width());
  std::lock_guard<std::recursive_mutex> lock(surface.Mutex());
  // Buffer rows with no matching bitmap row are not written at all, while missing columns on the
  // right are filled with black by Encode.
  return ForEachRow(*format, start, rows, surface.Height(), [&](UINT i, int y) {
    codec.Encode(surface.Data() + static_cast<size_t>(y) * surface.Stride(), count,
                 static_cast<uint8_t*>(bits) + format->stride * i);
  });
}

HBITMAP CreateDIBitmapChecked(HDC dc, const BITMAPINFO* info, size_t infoBytes, const void* bits,
                              size_t bitsBytes) {
  std::optional<DibFormat> format = ReadDibFormat(info, infoBytes, DIB_RGB_COLORS, MaskUse::Given);
  // The whole image must be present, and this is tested before a bitmap is created so that a short
  // buffer costs nothing.
  if (!format || !bits || !BitsFit(*format, static_cast<UINT>(format->height), bitsBytes))
    return nullptr;
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, format->width, format->height);
  if (!bitmap) return nullptr;
  // No row copied counts as failure. The new bitmap is deleted here because the caller gets no
  // handle with which to do it.
  if (SetDIBitsChecked(dc, bitmap, 0, static_cast<UINT>(format->height), bits, bitsBytes, info,
                       infoBytes, DIB_RGB_COLORS) == 0) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace plat

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  // The height range is checked before the sign is removed below, since negating the smallest LONG
  // would overflow.
  if (!header || header->biWidth <= 0 || header->biHeight == 0 ||
      header->biHeight < -65535 || header->biHeight > 65535)
    return nullptr;
  int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, header->biWidth, height);
  // Without CBM_INIT the bitmap is returned as created, and `bits`, `info` and `usage` are not
  // looked at.
  if (!bitmap || !(init & CBM_INIT)) return bitmap;
  // The pixels are described by `info`, which may differ from the header that gave the size.
  long long infoRows = info ? std::llabs(static_cast<long long>(info->bmiHeader.biHeight)) : 0;
  // The widening to long long lets the absolute value of any height be taken. A null `info` gives
  // 0 rows, so SetDIBits fails and the bitmap is deleted.
  UINT rows = static_cast<UINT>(std::min<long long>(infoRows, 65535));
  if (SetDIBits(dc, bitmap, 0, rows, bits, info, usage) == 0) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
  // kUnknownSize turns off the comparison with the pixel buffer's length; the limits on the
  // header's own fields still apply.
  return plat::GetDIBitsChecked(dc, bitmap, start, lines, bits, plat::kUnknownSize, info,
                                plat::kUnknownSize, usage);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  return plat::SetDIBitsChecked(dc, bitmap, start, lines, bits, plat::kUnknownSize, info,
                                plat::kUnknownSize, usage);
}
