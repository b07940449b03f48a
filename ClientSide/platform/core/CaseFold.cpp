#include "platform/core/CaseFold.h"

#include <glib.h>

#include <algorithm>

namespace plat {
namespace {

enum class Direction { ToUpper, ToLower };

// The partner of c in the direction, or c itself when it has none that maps back one to one in
// the same number of UTF-8 bytes: dotless ı, final ς, µ, ſ, the Kelvin sign and title-case
// digraphs keep their form, and no text changes its length by folding.
gunichar PartnerOf(gunichar c, Direction direction) {
  const gunichar mapped = direction == Direction::ToUpper ? g_unichar_toupper(c) : g_unichar_tolower(c);
  if (mapped == c) return c;
  const gunichar back = direction == Direction::ToUpper ? g_unichar_tolower(mapped) : g_unichar_toupper(mapped);
  if (back != c || g_unichar_to_utf8(mapped, nullptr) != g_unichar_to_utf8(c, nullptr)) return c;
  return mapped;
}

std::string Fold(std::string_view text, Direction direction) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(direction == Direction::ToUpper ? g_ascii_toupper(static_cast<char>(b))
                                                                      : g_ascii_tolower(static_cast<char>(b))));
      ++i;
      continue;
    }
    // A sequence that is not valid UTF-8 (or is cut short) passes one byte at a time.
    const gssize left = static_cast<gssize>(std::min<size_t>(text.size() - i, 4));
    const gunichar c = g_utf8_get_char_validated(text.data() + i, left);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out.push_back(text[i++]);
      continue;
    }
    char encoded[6];
    const gint length = g_unichar_to_utf8(PartnerOf(c, direction), encoded);
    out.append(encoded, static_cast<size_t>(length));
    i += static_cast<size_t>(g_unichar_to_utf8(c, nullptr));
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
