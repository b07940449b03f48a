#pragma once
// The objects behind drawing handles. Each is immutable once made, except a bitmap's pixels,
// which its surface's mutex guards, so any thread may read one through a shared pointer. The
// handle table (GdiTable.h) owns them; a DC keeps what it has selected alive.
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"

namespace plat {

enum class GdiKind { DeviceContext, Bitmap, Pen, Brush, Font, Palette };

class GdiObject {
 public:
  explicit GdiObject(GdiKind kind) : m_kind(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  GdiKind Kind() const { return m_kind; }

 private:
  const GdiKind m_kind;
};

// A device-dependent bitmap: the screen's 32-bit format, or the monochrome format of the 1 x 1
// bitmap that every new memory DC starts with.
enum class BitmapFormat { Monochrome, TrueColour };

struct BitmapObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Bitmap;
  BitmapObject(std::shared_ptr<Surface> pixels, BitmapFormat pixelFormat)
      : GdiObject(kKind), surface(std::move(pixels)), format(pixelFormat) {}
  int BitsPerPixel() const { return format == BitmapFormat::Monochrome ? 1 : 32; }

  const std::shared_ptr<Surface> surface;
  const BitmapFormat format;
};

struct PenObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Pen;
  PenObject(int penStyle, int penWidth, COLORREF penColour)
      : GdiObject(kKind), style(penStyle), width(penWidth), colour(penColour) {}
  bool Draws() const { return style != PS_NULL; }

  const int style;  // PS_SOLID or PS_NULL
  const int width;  // 1 draws the thin lines of the platform's cosmetic pens
  const COLORREF colour;
};

struct BrushObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Brush;
  BrushObject(bool isHollow, COLORREF brushColour)
      : GdiObject(kKind), hollow(isHollow), colour(brushColour) {}

  const bool hollow;  // the null brush paints nothing
  const COLORREF colour;
};

struct PaletteObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Palette;
  explicit PaletteObject(std::vector<PALETTEENTRY> paletteEntries)
      : GdiObject(kKind), entries(std::move(paletteEntries)) {}

  const std::vector<PALETTEENTRY> entries;
};

}  // namespace plat
