// ParseColor, the BackgroundColor text's parsing, on arbitrary text. What always holds: a
// colour has no byte above blue's; the letters' case and a "#" before a text without one make no
// difference; what follows the eighth digit is never read; and the colour written back as
// "#RRGGBB" parses into itself.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "control/CTivanoCtrl.h"
#include "platform/core/Format.h"

namespace {

CString SwapCase(const std::string& text) {
  std::string swapped = text;
  for (char& c : swapped) {
    const unsigned char byte = static_cast<unsigned char>(c);
    c = static_cast<char>(std::isupper(byte) ? std::tolower(byte) : std::toupper(byte));
  }
  return CString(swapped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const COLORREF colour = ParseColor(CString(text));
  jovfuzz::Require((colour & 0xFF000000) == 0, "a colour with a byte above blue's");
  jovfuzz::Require(ParseColor(SwapCase(text)) == colour, "the letters' case changed the colour");

  const size_t hash = text.find('#');
  if (hash == std::string::npos) {
    jovfuzz::Require(ParseColor(CString("#" + text)) == colour, "a leading # changed the colour");
  } else if (text.size() - hash - 1 >= 8) {
    const std::string digits = text.substr(0, hash + 1 + 8);
    jovfuzz::Require(ParseColor(CString(digits + "zz")) == colour, "a character after the eighth digit was read");
  }

  const std::string written =
      plat::FormatText("#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  jovfuzz::Require(ParseColor(CString(written)) == colour, "a colour written as #RRGGBB parses into another");
  return 0;
}
