#include "net/RequestTarget.h"

namespace {

// Space and the controls end a request line or split it, DEL is no printable character, and a
// byte beyond ASCII is not a URL character: none of them may go on the line as it is.
bool NeedsEncoding(unsigned char c) { return c <= 0x20 || c >= 0x7F; }

}  // namespace

std::string EncodeRequestTarget(std::string_view pathAndQuery) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const std::string_view target = pathAndQuery.substr(0, pathAndQuery.find('#'));
  std::string encoded;
  encoded.reserve(target.size());
  for (char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    if (!NeedsEncoding(byte)) {
      encoded += c;
      continue;
    }
    encoded += '%';
    encoded += kHexDigits[byte >> 4];
    encoded += kHexDigits[byte & 0x0F];
  }
  return encoded;
}

bool IsRequestableHost(std::string_view host) {
  for (char c : host)
    if (NeedsEncoding(static_cast<unsigned char>(c))) return false;
  return !host.empty();
}
