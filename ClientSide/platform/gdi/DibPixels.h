#pragma once
// Turns rows of DIB pixels into surface pixels and back, for every depth the layer takes, and
// makes the colour tables the platform writes for DIBs of 8 bits or fewer read from a
// true-colour bitmap. A codec is used by one thread; it caches colour lookups.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/DibFormat.h"
#include "platform/gdi/GdiObject.h"

namespace plat {

// The table GetDIBits writes: `entries` colours from the palette when one other than the stock
// default is selected, else black and white for 1 bit, the sixteen standard colours for 4, and
// for 8 bits the twenty static colours around a 6 x 6 x 6 colour cube and twenty greys.
std::vector<RGBQUAD> ColourTableFor(int bitCount, int entries, const PaletteObject* palette);

class DibRowCodec {
 public:
  // `table` is the DIB's colour table (8 bits per pixel or fewer).
  DibRowCodec(const DibFormat& format, std::vector<RGBQUAD> table);

  // Reads the first `count` pixels of a DIB row into surface pixels.
  void Decode(const uint8_t* row, int count, uint8_t* pixels) const;
  // Writes a whole DIB row (stride bytes, padding zeroed) from `count` surface pixels; the
  // pixels past them are black.
  void Encode(const uint8_t* pixels, int count, uint8_t* row);

 private:
  uint32_t Nearest(uint32_t pixel);

  DibFormat m_format;
  std::vector<RGBQUAD> m_table;
  // Colour lookups for the table depths, by a hash of the colour: {pixel + 1, index}.
  std::array<std::pair<uint32_t, uint8_t>, 4096> m_nearest{};
};

}  // namespace plat
