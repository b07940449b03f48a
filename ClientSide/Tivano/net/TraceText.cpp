#include "net/TraceText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kPrefixLength = 29;
// The buffer holds the prefix, the text, CR LF and the terminating NUL.
constexpr size_t kMaxTextLength = kTraceLineBufferSize - kPrefixLength - 2 - 1;

// The authority ends at the first of these; an '@' after it belongs to the path or query.
bool EndsAuthority(char c) {
  return c == '/' || c == '\\' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' ||
         c == '\n';
}

}  // namespace

std::string MaskUrlPasswords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t scheme; (scheme = text.find("://", pos)) != std::string_view::npos;) {
    size_t authority = scheme + 3;
    size_t end = authority;
    while (end < text.size() && !EndsAuthority(text[end])) ++end;
    size_t at = text.substr(authority, end - authority).rfind('@');
    size_t colon = at == std::string_view::npos ? std::string_view::npos
                                                : text.substr(authority, at).find(':');
    if (colon == std::string_view::npos) {
      out.append(text.substr(pos, end - pos));
    } else {
      out.append(text.substr(pos, authority + colon + 1 - pos));
      out += "***";
      out.append(text.substr(authority + at, end - authority - at));
    }
    pos = end;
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
