/*
 * Turns text art into pixel bytes by way of a 256-entry table from character to color. Checking
 * and decoding build the same table and apply the same row test, so art that passes the check also
 * decodes.
 */
#include "platform/ui/ResourceImage.h"

#include <array>
#include <cstring>
#include <optional>

namespace plat {

namespace {

// Pictures of a module are cursor- and icon-sized; the bound keeps a bad table from asking for a
// huge buffer.
constexpr int kMaxArtSide = 256;

using ColorLookup = std::array<std::optional<ArtColor>, 256>;

std::optional<ColorLookup> BuildLookup(std::span<const ArtColor> palette) {
  ColorLookup lookup;
  for (const ArtColor& color : palette) {
    // A plain char may be signed; the cast keeps symbols above 127 from becoming negative indexes.
    auto& slot = lookup[static_cast<unsigned char>(color.symbol)];
    if (slot) return std::nullopt;
    slot = color;
  }
  return lookup;
}

bool RowsFit(const ImageArt& art, const ColorLookup& lookup) {
  if (art.width <= 0 || art.height <= 0 || art.width > kMaxArtSide || art.height > kMaxArtSide)
    return false;
  if (art.rows.size() != static_cast<size_t>(art.height)) return false;
  for (const char* row : art.rows) {
    // The exact length makes reading row[x] for every x below the width stay inside the string.
    if (!row || std::strlen(row) != static_cast<size_t>(art.width)) return false;
    for (int x = 0; x < art.width; ++x)
      if (!lookup[static_cast<unsigned char>(row[x])]) return false;
  }
  return true;
}

}  // namespace

bool IsWellFormedImage(const ImageArt& art) {
  std::optional<ColorLookup> lookup = BuildLookup(art.palette);
  return lookup && RowsFit(art, *lookup);
}

BOOL DecodeImageArt(const ImageArt& art, std::vector<uint8_t>& bgra) {
  // Cleared before the checks, so a failure leaves no old pixels behind.
  bgra.clear();
  std::optional<ColorLookup> lookup = BuildLookup(art.palette);
  if (!lookup || !RowsFit(art, *lookup)) return FALSE;
  bgra.reserve(static_cast<size_t>(art.width) * art.height * 4);
  for (const char* row : art.rows) {
    for (int x = 0; x < art.width; ++x) {
      // RowsFit has shown that every character has a color, so the inner optional is never empty
      // here.
      const ArtColor& color = *(*lookup)[static_cast<unsigned char>(row[x])];
      bgra.insert(bgra.end(), {color.blue, color.green, color.red, color.alpha});
    }
  }
  return TRUE;
}

}  // namespace plat
