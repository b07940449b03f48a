/*
 * Turns a font description into a loaded Cairo face with its cell metrics. The description is
 * reduced to a key of family, weight and slant, and the cache answers from that key or runs the
 * load once. Loading lets fontconfig choose a file, builds a face from that file and reads its
 * metrics, and a failure at any of these steps yields null. One mutex guards the cache and is held
 * through a load, so threads asking for the same face do not load it twice.
 */
#include "platform/gdi/FontFaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/core/CaseFold.h"
#include "platform/core/Immortal.h"

namespace plat {
namespace {

struct FaceAlias {
  const char* platformName;
  const char* family;
};

// "Arial" has a free face with the same metrics. "MS Sans Serif" is a bitmap face with no free
// twin; DejaVu Sans is the look-alike the layer's dialogs are laid out with.
constexpr FaceAlias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
};

// Size is not part of the key, so fonts of different heights and widths share one face and do
// their own scaling.
struct FaceKey {
  std::string family;
  int weight;
  bool italic;
  bool operator<(const FaceKey& other) const {
    return std::tie(family, weight, italic) < std::tie(other.family, other.weight, other.italic);
  }
};

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};

// Reads the metrics that size cells from the face itself.
bool ReadMetrics(cairo_font_face_t* face, InstalledFace& installed) {
  // The probe font exists just to reach the FreeType face. Its size does not matter, because the
  // values read below are in font units.
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> probe(
      cairo_scaled_font_create(face, &identity, &identity, options));
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(probe.get()) != CAIRO_STATUS_SUCCESS) return false;
  // A successful lock must be matched by the unlock below, so the code in between has no early
  // return.
  FT_Face ft = cairo_ft_scaled_font_lock_face(probe.get());
  if (!ft) return false;
  // A face with bitmaps alone has no em size, and without one FontObject could not scale it, so it
  // is rejected.
  bool scalable = ft->units_per_EM > 0;
  if (scalable) {
    installed.unitsPerEm = ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. A table whose two Windows values
    // add up to 0 is passed over as well, and the face's general metrics serve instead.
    bool windowsMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
    installed.cellAscent = windowsMetrics ? os2->usWinAscent : ft->ascender;
    // FreeType's descender is negative below the baseline, while cellDescent is a positive
    // distance, hence the sign change.
    installed.cellDescent = windowsMetrics ? os2->usWinDescent : -ft->descender;
    // With no usable average, half the em stands in: 1024 for a face of 2048 units.
    installed.averageWidth =
        os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth
                                                                : ft->units_per_EM / 2.0;
    // FontObject divides by this sum, so a face whose cell has no height must not get through.
    scalable = installed.cellAscent + installed.cellDescent > 0;
  }
  cairo_ft_scaled_font_unlock_face(probe.get());
  return scalable;
}

std::unique_ptr<InstalledFace> LoadFace(const FaceKey& key) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(key.family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, key.weight);
  FcPatternAddInteger(pattern.get(), FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions have to run before FcFontMatch: they apply the configuration's rules and
  // fill in the properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  // The strings read here belong to the match pattern and are valid while it lives, which is why
  // the family is copied into a std::string below.
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  FcPatternGetString(match.get(), FC_FAMILY, 0, &family);

  // The face is made from the file alone, so antialiasing and hinting come from the layer's
  // scaled fonts and not from whatever the user's fontconfig settings say.
  PatternPtr bare(FcPatternCreate());
  if (!bare) return nullptr;
  FcPatternAddString(bare.get(), FC_FILE, file);
  FcPatternAddInteger(bare.get(), FC_INDEX, index);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(bare.get());
  // Cairo reports failure through an error face and not a null pointer, so the status has to be
  // asked.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  auto installed = std::make_unique<InstalledFace>();
  installed->face = face;
  installed->family = family ? reinterpret_cast<const char*>(family) : key.family;
  if (!ReadMetrics(face, *installed)) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  return installed;
}

class FaceCache {
 public:
  static FaceCache& Instance() {
    static Immortal<FaceCache> instance;
    return instance.value;
  }

  // The pointer stays good after the mutex is released: each face sits in its own allocation, and
  // no entry is erased or replaced.
  const InstalledFace* Find(const FaceKey& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_faces.find(key);
    if (it == m_faces.end()) it = m_faces.emplace(key, LoadFace(key)).first;
    return it->second.get();
  }

 private:
  FaceCache() = default;
  friend union plat::Immortal<FaceCache>;

  std::mutex m_mutex;
  // --- Guarded by m_mutex. A description that found no face keeps its null entry, so it is
  // not searched again.
  std::map<FaceKey, std::unique_ptr<InstalledFace>> m_faces;
};

}  // namespace

std::string StandInFamily(const LOGFONT& description) {
  // A name that fills the whole array may have no terminator, so its length is bounded by
  // LF_FACESIZE.
  std::string name(description.lfFaceName, strnlen(description.lfFaceName, LF_FACESIZE));
  if (name.empty()) {
    // The high four bits hold the family and the low two the pitch: 0x12 is variable pitch with
    // FF_ROMAN and gives "serif". Fixed pitch wins over the family.
    BYTE family = description.lfPitchAndFamily & 0xF0;
    if ((description.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
      return "monospace";
    return family == FF_ROMAN ? "serif" : "sans-serif";
  }
  for (const FaceAlias& alias : kAliases) {
    if (EqualsIgnoringCase(name, alias.platformName)) return alias.family;
  }
  return name;
}

const InstalledFace* FindInstalledFace(const LOGFONT& description) {
  // Zero or negative weights count as normal, so 0 and 400 lead to the same cache entry.
  LONG weight = description.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(description.lfWeight, 1000);
  FaceKey key{StandInFamily(description), FcWeightFromOpenType(weight), description.lfItalic != 0};
  return FaceCache::Instance().Find(key);
}

}  // namespace plat
