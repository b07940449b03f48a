#include "control/FileLocator.h"

#include <cctype>
#include <string>
#include <string_view>

#include "platform/core/CaseFold.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XY escapes become their bytes. An escape that is no escape (a lone "%"), or one of a NUL,
// which no path can hold, stays as it was written.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0 && (high | low) != 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

BOOL LocalPathFromFileLocator(const char* name, CString& path) {
  if (!name) return FALSE;
  std::string_view rest(name);
  if (rest.size() < 5 || !plat::EqualsIgnoringCase(rest.substr(0, 5), "file:")) return FALSE;
  rest.remove_prefix(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !plat::EqualsIgnoringCase(host, "localhost")) return FALSE;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return FALSE;
  // A fragment names a place inside a document, not a part of the file's name.
  rest = rest.substr(0, rest.find('#'));
  std::string decoded = PercentDecoded(rest);
  // file:///C:/dir/a.mpg (or the older C|) names a drive path.
  if (decoded.size() >= 3 && std::isalpha(static_cast<unsigned char>(decoded[1])) &&
      (decoded[2] == ':' || decoded[2] == '|')) {
    decoded.erase(0, 1);
    decoded[1] = ':';
  }
  path = decoded.c_str();
  return TRUE;
}
