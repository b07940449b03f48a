/*
 * Converts rows between DIB layouts and the surface's four-byte pixels, and supplies the colour
 * tables that indexed DIBs need. Decode looks indices up in the table or widens masked channels to
 * 8 bits; Encode does the reverse, choosing table entries through Nearest. Both work on one row at
 * a time and trust the caller for buffer sizes, so the DibFormat must already be checked. Nearest
 * remembers its answers in the codec object, which is why Encode changes the codec while Decode
 * does not.
 */
#include "platform/gdi/DibPixels.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Arguments come as red, green, blue, while RGBQUAD stores blue first; the swap happens here.
RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

// Blue ends up in the low byte and red in the third, the same layout the 24-bit branches copy byte
// by byte.
uint32_t PixelOfQuad(const RGBQUAD& quad) {
  return quad.rgbBlue | (quad.rgbGreen << 8) | (static_cast<uint32_t>(quad.rgbRed) << 16);
}

// Depths other than 1 and 4 get the 256-entry table. Its order matters, since a pixel's index is a
// position in it.
std::vector<RGBQUAD> StandardTable(int bitCount) {
  if (bitCount == 1) return {Quad(0, 0, 0), Quad(255, 255, 255)};
  static constexpr BYTE kSixteen[16][3] = {
      {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  std::vector<RGBQUAD> table;
  if (bitCount == 4) {
    for (const auto& c : kSixteen) table.push_back(Quad(c[0], c[1], c[2]));
    return table;
  }
  static constexpr BYTE kLowStatics[10][3] = {
      {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128},
      {128, 0, 128}, {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  static constexpr BYTE kHighStatics[10][3] = {
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  for (const auto& c : kLowStatics) table.push_back(Quad(c[0], c[1], c[2]));
  // A cube of six levels per channel in steps of 51, from 0 to 255, gives 216 entries. With 10 low
  // colours, 20 greys and 10 high colours that makes 256.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        table.push_back(Quad(static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                             static_cast<BYTE>(b * 51)));
  for (int k = 1; k <= 20; ++k) {
    // The greys run from 255 / 21 = 12 to 20 * 255 / 21 = 242, leaving out black and white, which
    // the fixed colours already hold.
    auto level = static_cast<BYTE>(k * 255 / 21);
    table.push_back(Quad(level, level, level));
  }
  for (const auto& c : kHighStatics) table.push_back(Quad(c[0], c[1], c[2]));
  return table;
}

// Widens by repeating the bits, so full scale stays full scale; narrows by dropping low bits.
uint32_t Rescale(uint32_t value, int fromBits, int toBits) {
  if (toBits <= fromBits) return value >> (fromBits - toBits);
  uint64_t result = 0;
  int filled = 0;
  // Five-bit 16 becomes 10000 10000 (528) after two rounds; dropping the two surplus bits gives
  // 132. Likewise 31 becomes 1023 and then 255. `fromBits` must be at least 1 or the loop would
  // not end, which ReadMask ensures by refusing empty masks.
  while (filled < toBits) {
    result = (result << fromBits) | value;
    filled += fromBits;
  }
  return static_cast<uint32_t>(result >> (filled - toBits));
}

uint32_t ReadUnit(const uint8_t* p, int bytes) {
  // Starting from zero matters for 16-bit pixels, where only the two low bytes are filled.
  uint32_t value = 0;
  std::memcpy(&value, p, bytes);
  return value;
}

}  // namespace

std::vector<RGBQUAD> ColourTableFor(int bitCount, int entries, const PaletteObject* palette) {
  std::vector<RGBQUAD> table;
  if (palette) {
    for (int i = 0; i < entries; ++i) {
      // A palette shorter than the table is padded with black, so the result has `entries`
      // elements as the caller's copy requires.
      if (static_cast<size_t>(i) < palette->entries.size()) {
        const PALETTEENTRY& e = palette->entries[i];
        table.push_back(Quad(e.peRed, e.peGreen, e.peBlue));
      } else {
        table.push_back(Quad(0, 0, 0));
      }
    }
    return table;
  }
  table = StandardTable(bitCount);
  // A header asking for fewer colours keeps the first ones: 10 entries at 8 bits are the ten low
  // colours.
  table.resize(static_cast<size_t>(entries), Quad(0, 0, 0));
  return table;
}

DibRowCodec::DibRowCodec(const DibFormat& format, std::vector<RGBQUAD> table)
    : m_format(format), m_table(std::move(table)) {}

void DibRowCodec::Decode(const uint8_t* row, int count, uint8_t* pixels) const {
  const int bits = m_format.bitCount;
  if (bits <= 8) {
    const int perByte = 8 / bits;
    const uint32_t indexMask = (1u << bits) - 1;
    for (int x = 0; x < count; ++x) {
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1 with shift (2 -
      // 1 - 1) * 4 = 0, the low half.
      uint32_t index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & indexMask;
      // An index past the table is black.
      uint32_t pixel = index < m_table.size() ? PixelOfQuad(m_table[index]) : 0;
      std::memcpy(pixels + x * 4, &pixel, 4);
    }
  } else if (bits == 24) {
    for (int x = 0; x < count; ++x) {
      uint8_t* p = pixels + x * 4;
      p[0] = row[x * 3];
      p[1] = row[x * 3 + 1];
      p[2] = row[x * 3 + 2];
      p[3] = 0;
    }
  } else {
    const int bytes = bits / 8;
    const ChannelMask red = m_format.red, green = m_format.green, blue = m_format.blue;
    for (int x = 0; x < count; ++x) {
      uint32_t unit = ReadUnit(row + x * bytes, bytes);
      // Each channel is isolated, moved down to bit 0 and brought to 8 bits, so any mask width
      // works. Green 0x07E0 of a 5-6-5 pixel gives 63, widened to 255.
      auto channel = [unit](const ChannelMask& c) {
        return Rescale((unit & c.mask) >> c.shift, c.bits, 8);
      };
      uint32_t pixel = channel(blue) | (channel(green) << 8) | (channel(red) << 16);
      std::memcpy(pixels + x * 4, &pixel, 4);
    }
  }
}

void DibRowCodec::Encode(const uint8_t* pixels, int count, uint8_t* row) {
  // Indexed pixels are added with OR below, so old contents of the caller's buffer would corrupt
  // them. The clearing covers the full stride, padding included.
  std::memset(row, 0, m_format.stride);
  const int bits = m_format.bitCount;
  // Pixels past the bitmap's width stay black: the row is zeroed above.
  const int used = std::min(count, m_format.width);
  if (bits <= 8) {
    const int perByte = 8 / bits;
    for (int x = 0; x < used; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, pixels + x * 4, 4);
      // The fourth byte is masked off because Nearest uses the whole value as its cache key. The
      // index is below the table's size, so it fits the bits reserved for one pixel.
      row[x / perByte] |= static_cast<uint8_t>(Nearest(pixel & 0x00FFFFFF)
                                               << ((perByte - 1 - x % perByte) * bits));
    }
    // Black is not always index 0 of a palette's table.
    if (used < m_format.width) {
      uint32_t black = Nearest(0);
      for (int x = used; x < m_format.width; ++x)
        row[x / perByte] |= static_cast<uint8_t>(black << ((perByte - 1 - x % perByte) * bits));
    }
  } else if (bits == 24) {
    // Only blue, green and red are copied; the fourth surface byte has no place in a 24-bit row.
    for (int x = 0; x < used; ++x) std::memcpy(row + x * 3, pixels + x * 4, 3);
  } else {
    const int bytes = bits / 8;
    const ChannelMask red = m_format.red, green = m_format.green, blue = m_format.blue;
    for (int x = 0; x < used; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, pixels + x * 4, 4);
      // The shifted pixel still carries the higher channels, so the mask with 0xFF is needed
      // before rescaling. Reducing 255 to five bits gives 255 >> 3 = 31.
      auto channel = [](uint32_t value, const ChannelMask& c) {
        return Rescale(value & 0xFF, 8, c.bits) << c.shift;
      };
      uint32_t unit = channel(pixel, blue) | channel(pixel >> 8, green) | channel(pixel >> 16, red);
      std::memcpy(row + x * bytes, &unit, bytes);
    }
  }
}

uint32_t DibRowCodec::Nearest(uint32_t pixel) {
  // The upper bits are folded into a 12-bit slot number, so different colours can share a slot.
  // The stored key tells them apart, and a newcomer replaces the previous answer.
  auto& cached = m_nearest[(pixel ^ (pixel >> 12) ^ (pixel >> 20)) & 0xFFF];
  // The key is the pixel plus one, so that black, whose value is 0, cannot match a slot whose key
  // is 0.
  if (cached.first == pixel + 1) return cached.second;
  int best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < m_table.size(); ++i) {
    long dr = static_cast<long>(m_table[i].rgbRed) - ((pixel >> 16) & 0xFF);
    long dg = static_cast<long>(m_table[i].rgbGreen) - ((pixel >> 8) & 0xFF);
    long db = static_cast<long>(m_table[i].rgbBlue) - (pixel & 0xFF);
    long distance = dr * dr + dg * dg + db * db;
    // Only a strictly smaller distance wins, so of equal or duplicate entries the lowest index is
    // used. Against black and white, grey 127 goes to black and 128 to white.
    if (bestDistance < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  // A table has at most 256 entries, so the index fits in one byte.
  cached = {pixel + 1, static_cast<uint8_t>(best)};
  return static_cast<uint32_t>(best);
}

}  // namespace plat
