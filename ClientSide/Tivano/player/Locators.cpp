#include "player/Locators.h"

#include "net/CDownloadFile.h"

namespace {

// The upper-cased copy every form test looks at.
CString Upper(const char* locator) {
  CString upper(locator);
  upper.MakeUpper();
  return upper;
}

// Markers must be in upper case, because the callers pass upper-cased text and Find is
// case-sensitive.
BOOL ContainsAny(const CString& text, std::initializer_list<const char*> markers) {
  for (const char* marker : markers)
    if (text.Find(marker) >= 0) return TRUE;
  return FALSE;
}

}  // namespace

BOOL IsSupportedLocator(const char* locator) {
  const CString upper = Upper(locator);
  return ContainsAny(upper, {"HTTP:", "MSBD:", "MMS:", "IJS:", "IJL:", "IXS:", "IXL:", "HTTPS:", "MMSS:",
                               "IXSS:", "IJLS:"}) &&
         upper.Find("://") >= 0;
}

BOOL IsLiveLocator(const char* locator) {
  const CString upper = Upper(locator);
  return ContainsAny(upper, {"IJL:", "IXL:", "IJLS:"}) && upper.Find("://") >= 0;
}

int ParseDecimal(const char* text) {
  // Unsigned arithmetic wraps where a signed int would overflow.
  unsigned value = 0;
  // "12:30" goes 1, 12, then stops at the colon; null ends the loop before any read.
  for (const char* at = text; at && *at >= '0' && *at <= '9'; ++at)
    value = value * 10u + static_cast<unsigned>(*at - '0');
  return static_cast<int>(value);
}

// Nothing is upper-cased here; a caller wanting any case to match converts the text first, as the
// streaming-server step does.
BOOL GetParamValue(CString strKey, CString strText, CString& strValue) {
  return CDownloadFile::GetHeaderValue(strKey, strText, strValue);
}
