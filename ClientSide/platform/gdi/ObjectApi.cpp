// Making, reading and deleting pens, brushes, fonts, bitmaps and palettes.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiTable.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/WinGdi.h"

namespace {

// A bitmap of the screen's format beyond this size is refused rather than risking the process
// on one allocation; 256 MB holds an 8192 x 8192 picture.
constexpr size_t kLargestBitmapBytes = size_t{1} << 28;
constexpr int kLargestSide = 65535;
constexpr int kWidestPen = 32767;

template <typename Handle>
Handle Register(std::shared_ptr<plat::GdiObject> object) {
  return static_cast<Handle>(plat::GdiTable::Instance().Insert(std::move(object)));
}

}  // namespace

HGDIOBJ GetStockObject(int index) { return plat::StockObject(index); }

HPEN CreatePen(int style, int width, COLORREF colour) {
  // Dashed and dotted pens are not drawn by the layer, so they are refused, not drawn solid.
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  if (width < 0 || width > kWidestPen) return nullptr;
  return Register<HPEN>(std::make_shared<plat::PenObject>(style, std::max(width, 1), colour));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return Register<HBRUSH>(std::make_shared<plat::BrushObject>(false, colour));
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  return Register<HFONT>(plat::FontObject::Create(*font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 LPCSTR faceName) {
  LOGFONT font = {};
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strikeOut);
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  std::shared_ptr<plat::DeviceContext> context = plat::DeviceContext::Find(dc);
  if (!context || width < 0 || height < 0 || width > kLargestSide || height > kLargestSide)
    return nullptr;
  // An empty size gives the stock 1 x 1 monochrome bitmap, as the platform does.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(plat::StockBitmap());
  if (static_cast<size_t>(width) * height * 4 > kLargestBitmapBytes) return nullptr;
  // Compatible with a memory DC means compatible with its bitmap: monochrome while the DC
  // still has its first bitmap, the platform's old trap.
  plat::BitmapFormat format =
      context->Monochrome() ? plat::BitmapFormat::Monochrome : plat::BitmapFormat::TrueColour;
  try {
    return Register<HBITMAP>(
        std::make_shared<plat::BitmapObject>(plat::Surface::Create(width, height), format));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  std::vector<PALETTEENTRY> entries(palette->palPalEntry,
                                    palette->palPalEntry + palette->palNumEntries);
  return Register<HPALETTE>(std::make_shared<plat::PaletteObject>(std::move(entries)));
}

BOOL DeleteObject(HGDIOBJ object) { return plat::GdiTable::Instance().Delete(object); }

int GetObject(HGDIOBJ object, int bytes, LPVOID buffer) {
  std::shared_ptr<plat::BitmapObject> bitmap =
      plat::GdiTable::Instance().ResolveAs<plat::BitmapObject>(object);
  if (!bitmap) return 0;
  if (!buffer) return sizeof(BITMAP);
  if (bytes < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP description = {};
  description.bmWidth = bitmap->surface->Width();
  description.bmHeight = bitmap->surface->Height();
  // Rows of device-dependent bitmaps are whole 16-bit words.
  description.bmWidthBytes = (description.bmWidth * bitmap->BitsPerPixel() + 15) / 16 * 2;
  description.bmPlanes = 1;
  description.bmBitsPixel = static_cast<WORD>(bitmap->BitsPerPixel());
  std::memcpy(buffer, &description, sizeof(description));
  return sizeof(BITMAP);
}
