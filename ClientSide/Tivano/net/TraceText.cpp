#include "net/TraceText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kPrefixLength = 29;
// The buffer holds the prefix, the text, CR LF and the terminating NUL.
constexpr size_t kMaxTextLength = kTraceLineBufferSize - kPrefixLength - 2 - 1;

// A locator in a line of text ends at white space.
bool EndsLocator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The authority ends at the first of these; an '@' after it belongs to the path or query, unless
// the user information holds one of them itself (see MaskUrlPasswords).
bool EndsAuthority(char c) {
  return c == '/' || c == '\\' || c == '?' || c == '#' || EndsLocator(c);
}

// Where the user information of the authority that starts at `authority` ends (its '@'), or npos
// when it carries no password.
size_t UserInformationEnd(std::string_view text, size_t authority) {
  size_t end = authority;
  while (end < text.size() && !EndsAuthority(text[end])) ++end;
  const std::string_view plain = text.substr(authority, end - authority);
  const size_t colon = plain.find(':');
  if (colon == std::string_view::npos) return std::string_view::npos;
  size_t at = plain.rfind('@');
  // A ':' only after the '@' is the port's: a user name without a password.
  if (at != std::string_view::npos) return colon < at ? authority + at : std::string_view::npos;
  // A password may hold a '/', '?' or '#' that the user did not encode, and then the authority
  // seems to end inside it. Its '@' is the last one of the locator: a locator with a port and an
  // '@' further on shows that stretch masked as well, which costs the log nothing it needs.
  size_t tokenEnd = end;
  while (tokenEnd < text.size() && !EndsLocator(text[tokenEnd])) ++tokenEnd;
  at = text.substr(end, tokenEnd - end).rfind('@');
  return at == std::string_view::npos ? std::string_view::npos : end + at;
}

}  // namespace

std::string MaskUrlPasswords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t scheme; (scheme = text.find("://", pos)) != std::string_view::npos;) {
    const size_t authority = scheme + 3;
    const size_t at = UserInformationEnd(text, authority);
    if (at == std::string_view::npos) {
      out.append(text.substr(pos, authority - pos));
      pos = authority;
      continue;
    }
    // The user name ends at its first ':', so a password may hold ':' and '@' as well.
    const size_t colon = text.find(':', authority);
    out.append(text.substr(pos, colon + 1 - pos));
    out += "***";
    pos = at;
  }
  out.append(text.substr(pos));
  return out;
}

size_t BuildTraceLine(time_t seconds, unsigned short milliseconds, const char* text,
                      char (&line)[kTraceLineBufferSize]) {
  // ctime_r rather than ctime: other threads of the host may be formatting times as well.
  char clockText[64] = {};
  if (!ctime_r(&seconds, clockText) || std::strlen(clockText) < 24) return 0;
  int prefix = std::snprintf(line, sizeof line, "%.19s.%03hu %4.4s ", clockText, milliseconds,
                             clockText + 20);
  if (prefix != static_cast<int>(kPrefixLength)) return 0;
  std::string shown = MaskUrlPasswords(text ? text : "");
  size_t textLength = std::min(shown.size(), kMaxTextLength);
  size_t length = kPrefixLength;
  std::memcpy(line + length, shown.data(), textLength);
  length += textLength;
  line[length++] = '\r';
  line[length++] = '\n';
  line[length] = '\0';
  return length;
}
