#include "player/Locators.h"

#include <cstring>

namespace {

// The upper-cased copy every form test looks at.
CString Upper(const char* locator) {
  CString upper(locator);
  upper.MakeUpper();
  return upper;
}

BOOL ContainsAny(const CString& text, std::initializer_list<const char*> markers) {
  for (const char* marker : markers)
    if (text.Find(marker) >= 0) return TRUE;
  return FALSE;
}

}  // namespace

BOOL IsSupportedLocator(const char* locator) {
  const CString upper = Upper(locator);
  return ContainsAny(upper, {"HTTP:", "MSBD:", "MMS:", "IJS:", "IJL:", "IXS:", "IXL:"}) &&
         upper.Find("://") >= 0;
}

BOOL IsLiveLocator(const char* locator) {
  const CString upper = Upper(locator);
  return ContainsAny(upper, {"IJL:", "IXL:"}) && upper.Find("://") >= 0;
}

int ParseDecimal(const char* text) {
  // Unsigned arithmetic wraps where a signed int would overflow.
  unsigned value = 0;
  for (const char* at = text; at && *at >= '0' && *at <= '9'; ++at)
    value = value * 10u + static_cast<unsigned>(*at - '0');
  return static_cast<int>(value);
}

BOOL GetParamValue(CString strKey, CString strText, CString& strValue) {
  const int keyStart = strText.Find(strKey);
  if (keyStart < 0) return FALSE;
  const std::string& text = strText.str();
  size_t at = static_cast<size_t>(keyStart + strKey.GetLength());
  if (at >= text.size()) return FALSE;
  auto isStop = [](char c) { return c == '\0' || std::strchr(",&/", c) != nullptr; };
  auto isSpace = [](char c) { return c != '\0' && std::strchr(" \t\r\n\v\f", c) != nullptr; };
  while (at < text.size() && text[at] != '\0' && std::strchr(" \t=:?;", text[at])) ++at;
  CString value;
  // The first character of the value is taken even when it is white space; only the stops end
  // the value before it starts.
  if (at < text.size() && !isStop(text[at])) {
    value += text[at];
    for (++at; at < text.size() && !isStop(text[at]) && !isSpace(text[at]); ++at) value += text[at];
  }
  strValue = value;
  return TRUE;
}
