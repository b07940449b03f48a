/*
 * Changes the case of UTF-8 text, for ASCII and for the two-byte Latin, Greek and Cyrillic letters
 * named in two sets of range tests. One loop serves both directions; other bytes, broken sequences
 * included, pass through unchanged. A letter and its partner encode in the same number of bytes,
 * so the result is as long as the input.
 */
#include "platform/core/CaseFold.h"

namespace plat {
namespace {

enum class Direction { ToUpper, ToLower };

// Code point of a lower-case letter to its upper-case partner, or 0 when it has none that maps
// back one to one.
char32_t UpperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // From here partners are neighbours, but which of them is upper case varies by range: 0x101 goes
  // to 0x100, 0x13A to 0x139. Dotless i (0x131) is left out because its capital is the ASCII I.
  if (c >= 0x100 && c <= 0x137 && (c & 1) && c != 0x131) return c - 1;
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;
  if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
  if (c >= 0x179 && c <= 0x17E && !(c & 1)) return c - 1;
  // Final sigma (0x3C2) shares its capital with 0x3C3 and could not map back.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return 0;
}

// Mirrors UpperOf range by range; a pair added to one must be added to the other.
char32_t LowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && !(c & 1) && c != 0x130) return c + 1;
  if (c >= 0x139 && c <= 0x148 && (c & 1)) return c + 1;
  if (c >= 0x14A && c <= 0x177 && !(c & 1)) return c + 1;
  if (c >= 0x179 && c <= 0x17E && (c & 1)) return c + 1;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return 0;
}

// Decodes one two-byte UTF-8 sequence at text[i]; the letters folded here all encode in two bytes.
bool DecodeTwoByte(std::string_view text, size_t i, char32_t& out) {
  if (i + 1 >= text.size()) return false;
  unsigned char b0 = static_cast<unsigned char>(text[i]);
  unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
  if ((b0 & 0xE0) != 0xC0 || (b1 & 0xC0) != 0x80) return false;
  out = (static_cast<char32_t>(b0 & 0x1F) << 6) | (b1 & 0x3F);
  // Refuses overlong forms: 0xC1 0x81 would decode to 0x41, an ASCII "A".
  return out >= 0x80;
}

void AppendTwoByte(std::string& out, char32_t c) {
  out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

std::string Fold(std::string_view text, Direction direction) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      char32_t mapped = direction == Direction::ToUpper ? UpperOf(b) : LowerOf(b);
      out.push_back(static_cast<char>(mapped ? mapped : b));
      ++i;
      continue;
    }
    char32_t c = 0;
    if (DecodeTwoByte(text, i, c)) {
      char32_t mapped = direction == Direction::ToUpper ? UpperOf(c) : LowerOf(c);
      AppendTwoByte(out, mapped ? mapped : c);
      i += 2;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

}  // namespace

std::string FoldUpper(std::string_view text) { return Fold(text, Direction::ToUpper); }
std::string FoldLower(std::string_view text) { return Fold(text, Direction::ToLower); }

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  // Upper case as the common form decides the order: "_" (0x5F) sorts after "z", which is compared
  // as "Z" (0x5A).
  return FoldUpper(a).compare(FoldUpper(b));
}

}  // namespace plat
