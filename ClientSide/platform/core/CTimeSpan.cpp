#include "platform/core/CTimeSpan.h"

CString CTimeSpan::Format(const char* format) const {
  CString out;
  if (!format) return out;
  for (const char* p = format; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    CString field;
    switch (*p) {
      case 'D': field.Format("%lld", GetDays()); break;
      case 'H': field.Format("%02ld", GetHours()); break;
      case 'M': field.Format("%02ld", GetMinutes()); break;
      case 'S': field.Format("%02ld", GetSeconds()); break;
      case '%': field = "%"; break;
      default:
        field += '%';
        field += *p;
        break;
    }
    out += field;
  }
  return out;
}
