#pragma once
// Small pictures of a module (cursors, icons, bitmaps) written as text art: one string per row,
// one character per pixel, each character looked up in the picture's palette. Text art keeps the
// picture readable and diffable in the module's source. The layer decodes it into B, G, R, A
// bytes, top row first, as the presenters and GDI take them. Decoding is pure: any thread.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Types.h"

namespace plat {

struct ArtColor {
  char symbol;
  BYTE blue, green, red, alpha;  // straight (not premultiplied) alpha; 0 is transparent
};

struct ImageArt {
  int width;
  int height;
  std::span<const char* const> rows;  // height rows of width characters
  std::span<const ArtColor> palette;
};

// Every row is there with exactly `width` characters, each in the palette, and no symbol is in
// the palette twice.
bool IsWellFormedImage(const ImageArt& art);

// width * height * 4 bytes; FALSE (and `bgra` emptied) when the art is not well formed.
BOOL DecodeImageArt(const ImageArt& art, std::vector<uint8_t>& bgra);

}  // namespace plat
