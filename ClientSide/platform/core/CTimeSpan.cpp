/*
 * Expands a format text in one pass, copying plain characters and replacing each known
 * two-character directive with a field of the span.
 */
#include "platform/core/CTimeSpan.h"

#include <string>

CString CTimeSpan::Format(const char* format) const {
  std::string out;
  if (!format) return CString();
  for (const char* p = format; *p; ++p) {
    // A single % at the very end has no letter after it and is copied.
    if (*p != '%' || !p[1]) {
      out.push_back(*p);
      continue;
    }
    ++p;
    switch (*p) {
      case 'D': out.append(plat::FormatText("%lld", GetDays())); break;
      case 'H': out.append(plat::FormatText("%02ld", GetHours())); break;
      case 'M': out.append(plat::FormatText("%02ld", GetMinutes())); break;
      case 'S': out.append(plat::FormatText("%02ld", GetSeconds())); break;
      case '%': out.push_back('%'); break;
      default:
        out.push_back('%');
        out.push_back(*p);
        break;
    }
  }
  return CString(std::move(out));
}
