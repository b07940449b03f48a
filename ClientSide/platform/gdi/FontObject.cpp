/*
 * Sizes an installed face to a font description, then measures and draws text with it through
 * Cairo. Create checks the size, finds the face and builds two scaled fonts of equal size, one
 * antialiased and one two-level. Extent and Draw both turn text into glyphs through GlyphRun,
 * which first makes sure the bytes are valid UTF-8. Draw writes straight into the surface's
 * pixels, so its caller must hold the surface's lock, as TextOut does.
 */
#include "platform/gdi/FontObject.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace plat {
namespace {

constexpr LONG kLargestSize = 16384;

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF, as Cairo checks.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    char32_t code = lead;
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the last branch and
    // are refused, as are stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07;
    } else if (lead >= 0x80) {
      return false;
    }
    // The character needs extra + 1 bytes. A two-byte lead at the very end leaves 1 <= 1 and
    // fails, while plain ASCII has extra 0 and passes.
    if (text.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each number of extra bytes. E0 80 80 decodes to 0, below 0x800,
    // so it is refused as overlong.
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kShortest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// Cairo refuses invalid UTF-8 and then marks the font as failed for good, so text that is not
// UTF-8 is read as Latin-1, one character per byte, which is what the bytes most likely mean.
std::string ToUtf8(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  std::string utf8;
  utf8.reserve(text.size() * 2);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Latin-1 codes equal the first 256 Unicode ones, so two bytes are enough: 0xE9 becomes C3
      // A9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// The caller owns the result and must destroy it. Width and height scale separately so that a font
// can be stretched sideways.
cairo_scaled_font_t* MakeScaledFont(cairo_font_face_t* face, double emWidth, double emHeight,
                                    cairo_antialias_t antialias) {
  cairo_matrix_t fontMatrix, identity;
  cairo_matrix_init_scale(&fontMatrix, emWidth, emHeight);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // Whole-pixel advances, as the platform lays text out.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(font);
    return nullptr;
  }
  return font;
}

// The glyphs of a text with the pen starting at (x, baseline); empty when there are none.
struct GlyphRun {
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  GlyphRun(cairo_scaled_font_t* font, double x, double baseline, std::string_view text) {
    std::string utf8 = ToUtf8(text);
    if (utf8.empty()) return;
    // Glyphs starts as null, so Cairo allocates the array when it needs one and the destructor
    // frees it. After a failure both fields are reset, and the run looks like one with no glyphs.
    if (cairo_scaled_font_text_to_glyphs(font, x, baseline, utf8.data(),
                                         static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
      glyphs = nullptr;
      count = 0;
    }
  }
  ~GlyphRun() { cairo_glyph_free(glyphs); }
  // A copy would free the same array a second time.
  GlyphRun(const GlyphRun&) = delete;
  GlyphRun& operator=(const GlyphRun&) = delete;
};

}  // namespace

std::shared_ptr<FontObject> FontObject::Create(const LOGFONT& description) {
  if (std::labs(description.lfHeight) > kLargestSize ||
      std::labs(description.lfWidth) > kLargestSize)
    return nullptr;
  const InstalledFace* face = FindInstalledFace(description);
  if (!face) return nullptr;
  std::shared_ptr<FontObject> font(new FontObject(description, *face));
  // The constructor has no way to report failure, so its two fonts are checked here. If one is
  // missing, the destructor releases the other.
  if (!font->m_smooth || !font->m_sharp) return nullptr;
  return font;
}

FontObject::FontObject(const LOGFONT& description, const InstalledFace& face) : GdiObject(kKind) {
  // Greater than zero, because ReadMetrics turns away faces where it is not.
  const double cell = face.cellAscent + face.cellDescent;
  LONG height = description.lfHeight == 0 ? kDefaultCellHeight : description.lfHeight;
  double em;
  if (height > 0) {
    // A positive height is the whole cell, ascent and descent together, as the platform has it.
    em = height * face.unitsPerEm / cell;
    m_ascent = static_cast<int>(std::lround(height * face.cellAscent / cell));
    // Taken as the remainder, not rounded by itself, so the cell is exactly the height asked for.
    // With 1800 units up, 600 down and 2000 per em, height 12 gives em 10, ascent 9 and descent 3.
    m_descent = height - m_ascent;
  } else {
    // A negative height gives the em size and the cell follows from it. On the same face, -12
    // gives em 12, ascent 11 and descent 4, a cell of 15.
    em = -static_cast<double>(height);
    m_ascent = static_cast<int>(std::lround(face.cellAscent * em / face.unitsPerEm));
    m_descent = static_cast<int>(std::lround(face.cellDescent * em / face.unitsPerEm));
  }
  // A width asks for that average character width: the glyphs are stretched or squeezed.
  double emWidth = em;
  if (description.lfWidth != 0) {
    // If the average character is 5 pixels wide at em 10, a requested width of 8 gives an em width
    // of 16. The sign of the request is ignored.
    double naturalAverage = face.averageWidth * em / face.unitsPerEm;
    if (naturalAverage > 0) emWidth = em * std::labs(description.lfWidth) / naturalAverage;
  }
  m_smooth = MakeScaledFont(face.face, emWidth, em, CAIRO_ANTIALIAS_GRAY);
  m_sharp = MakeScaledFont(face.face, emWidth, em, CAIRO_ANTIALIAS_NONE);
}

FontObject::~FontObject() {
  if (m_smooth) cairo_scaled_font_destroy(m_smooth);
  if (m_sharp) cairo_scaled_font_destroy(m_sharp);
}

CSize FontObject::Extent(std::string_view text) const {
  GlyphRun run(m_smooth, 0, 0, text);
  if (run.count == 0) return CSize(0, CellHeight());
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(m_smooth, run.glyphs, run.count, &extents);
  // The advance is used, not the inked width, so trailing spaces count.
  return CSize(static_cast<int>(std::lround(extents.x_advance)), CellHeight());
}

void FontObject::Draw(Canvas& canvas, int x, int y, std::string_view text, COLORREF colour) const {
  if (canvas.Clip().empty()) return;
  Surface& surface = canvas.GetSurface();
  const CPoint origin = canvas.Origin();
  cairo_scaled_font_t* font = canvas.Monochrome() ? m_sharp : m_smooth;
  // Cairo places glyphs by their baseline, so the ascent is added to the cell's top. The origin
  // moves DC coordinates to surface ones.
  GlyphRun run(font, x + origin.x, y + origin.y + m_ascent, text);
  if (run.count == 0) return;

  // Cairo works on the surface's own memory here, without a copy.
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      surface.Data(), CAIRO_FORMAT_RGB24, surface.Width(), surface.Height(), surface.Stride());
  cairo_t* cr = cairo_create(target);
  // The rectangles are gathered into one path and clipped once, which lets through their union;
  // clipping to each in turn would leave just their intersection.
  for (const CRect& rect : canvas.Clip())
    cairo_rectangle(cr, rect.left + origin.x, rect.top + origin.y, rect.Width(), rect.Height());
  cairo_clip(cr);
  // The colour goes through the canvas's pixel form and back, so the ink is the colour the canvas
  // maps it to.
  COLORREF ink = ColourOf(canvas.Pixel(colour));
  cairo_set_source_rgb(cr, GetRValue(ink) / 255.0, GetGValue(ink) / 255.0, GetBValue(ink) / 255.0);
  cairo_set_scaled_font(cr, font);
  cairo_show_glyphs(cr, run.glyphs, run.count);
  cairo_destroy(cr);
  // Finishing ends Cairo's use of the pixel memory before control returns to the caller.
  cairo_surface_finish(target);
  cairo_surface_destroy(target);
}

}  // namespace plat
