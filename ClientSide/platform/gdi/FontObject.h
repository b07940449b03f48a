#pragma once
// A font behind an HFONT: a description sized the platform's way on an installed face, measured
// and drawn through Cairo. Immutable once made; Cairo's scaled fonts lock themselves, so any
// thread may measure or draw with it.
#include <memory>
#include <string_view>

#include "platform/core/Geometry.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontFaces.h"
#include "platform/gdi/GdiObject.h"

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace plat {

// The cell height of a font asked for with height 0, and of the DC's default font: small enough
// for a 12-pixel line of text such as a control bar's time display.
constexpr LONG kDefaultCellHeight = 12;

class FontObject : public GdiObject {
 public:
  static constexpr GdiKind kKind = GdiKind::Font;

  // Null when no installed face can stand in or the size is beyond 16384 pixels.
  static std::shared_ptr<FontObject> Create(const LOGFONT& description);
  ~FontObject() override;

  int Ascent() const { return m_ascent; }
  int CellHeight() const { return m_ascent + m_descent; }

  // The advance width of the text and the cell height. Text is UTF-8; bytes that are not valid
  // UTF-8 are taken one by one as Latin-1.
  CSize Extent(std::string_view text) const;
  // Draws the glyphs with the top-left corner of the text cell at (x, y), DC coordinates.
  void Draw(Canvas& canvas, int x, int y, std::string_view text, COLORREF colour) const;

 private:
  FontObject(const LOGFONT& description, const InstalledFace& face);

  int m_ascent = 0;
  int m_descent = 0;
  cairo_scaled_font_t* m_smooth = nullptr;  // antialiased, for colour surfaces; owned
  cairo_scaled_font_t* m_sharp = nullptr;   // two-level, for monochrome bitmaps; owned
};

}  // namespace plat
