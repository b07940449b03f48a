/*
 * Decodes UTF-8 strictly into one Character input per code point. The lead byte fixes how many
 * continuation bytes follow and which value bits it carries itself. One malformed sequence rejects
 * the whole text, so a caller gets no partial result, while empty text gives an empty vector.
 */
#include "platform/display/TypedText.h"

namespace plat {

std::optional<std::vector<ScreenInput>> CharacterInputs(std::string_view text) {
  // The smallest code point each sequence length may carry; anything below is an overlong form.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  std::vector<ScreenInput> out;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i++]);
    int extra;
    char32_t value;
    if (lead < 0x80) {
      extra = 0;
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      value = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // i is at most text.size() here, so the subtraction cannot wrap, and a sequence cut short by
    // the end of the text is refused before reading past it.
    if (text.size() - i < static_cast<size_t>(extra)) return std::nullopt;
    for (int k = 0; k < extra; ++k) {
      auto next = static_cast<unsigned char>(text[i++]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 =
      // 0xE9.
      value = (value << 6) | (next & 0x3F);
    }
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return std::nullopt;
    ScreenInput input;
    input.kind = InputKind::Character;
    input.character = value;
    out.push_back(input);
  }
  return out;
}

}  // namespace plat
