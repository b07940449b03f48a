#include "host/jovplayer/Excerpt.h"

namespace jovplayer {

std::string Excerpt(const std::string& text) {
  if (text.size() <= kExcerptBytes) return text;
  size_t cut = kExcerptBytes;
  // Back over continuation bytes (10xxxxxx) to the start of the sequence the bound falls in.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace jovplayer
