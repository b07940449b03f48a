#pragma once
// The locator forms the engine recognises and the parameter lookup it shares with the
// streaming-server step and the start position. Every test works on an upper-cased copy and
// finds its marker anywhere in the text. Pure functions; any thread.
#include "platform/core/CString.h"
#include "platform/core/Types.h"

// A streaming scheme ("HTTP:", "MSBD:", "MMS:", "IJS:", "IJL:", "IXS:", "IXL:", or a secure form
// the rewriting of "HTTPS" makes: "HTTPS:", "MMSS:", "IXSS:", "IJLS:") and "://".
BOOL IsSupportedLocator(const char* locator);
// A live form ("IJL:", "IXL:" or the secure "IJLS:") and "://": no known duration, always repeats.
BOOL IsLiveLocator(const char* locator);
// The leading decimal digits as an int: no sign, stops at the first character that is not 0-9;
// "" and null give 0. Digits beyond what an int holds wrap as the platform's int arithmetic does.
int ParseDecimal(const char* text);

// The value after the first occurrence of the key in the text (case-sensitive): any of
// " \t=:?;" is skipped, then the first character is taken whatever it is unless it is a NUL, ","
// "&" or "/", and the value runs up to one of those or white space. FALSE, with the value
// untouched, when the key is missing; FALSE with the value emptied when nothing follows the key.
// The rule is the fetcher's header rule (CDownloadFile::GetHeaderValue).
BOOL GetParamValue(CString strKey, CString strText, CString& strValue);
