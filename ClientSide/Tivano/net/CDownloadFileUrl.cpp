// The text work of the fetcher: splitting a URL and picking a value out of a header.
#include <cstdlib>
#include <cstring>

#include "net/CDownloadFile.h"
#include "platform/os/SplitPath.h"

BOOL CDownloadFile::ParseURL(CString strURL, CString& strScheme, CString& strHost, WORD& nPort,
                             CString& strObject, CString& strQuery, BOOL bDefaultPort) {
  if (strURL.IsEmpty()) return FALSE;
  CString strWork = strURL;
  strWork.Replace('/', '\\');
  int schemeEnd = strWork.Find(":\\\\");
  if (schemeEnd < 0) {
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    char fname[_MAX_FNAME];
    char ext[_MAX_EXT];
    _splitpath(strWork, drive, dir, fname, ext);
    return fname[0] != '\0' || ext[0] != '\0';
  }
  strScheme = strWork.Left(schemeEnd);
  CString strRest = strWork.Mid(schemeEnd + 3);

  int hostEnd = strRest.Find('\\');
  if (hostEnd >= 0) {
    CString strHostPort = strRest.Left(hostEnd);
    int portStart = strHostPort.Find(':');
    if (portStart >= 0) {
      nPort = static_cast<WORD>(std::strtol(strHostPort.Mid(portStart + 1), nullptr, 10));
      strHost = strHostPort.Left(portStart);
    } else {
      nPort = bDefaultPort ? kDefaultPort : 0;
      strHost = strHostPort;
    }
  }
  if (strHost.IsEmpty()) return FALSE;

  int queryStart = strRest.Find('?');
  if (queryStart >= 0) {
    strQuery = strRest.Mid(queryStart);
    strRest = strRest.Left(queryStart);
  }
  hostEnd = strRest.Find('\\');
  CString strPath = hostEnd >= 0 ? strRest.Mid(hostEnd + 1) : CString();
  if (strPath.IsEmpty()) return FALSE;
  strPath.Replace('\\', '/');
  strObject = strPath;
  return TRUE;
}

BOOL CDownloadFile::IsWebLocator(const CString& strUpper) {
  return strUpper.Find("HTTP:") >= 0 || strUpper.Find("HTTPS:") >= 0;
}

BOOL CDownloadFile::GetHeaderValue(CString strKey, CString strText, CString& strValue) {
  int keyStart = strText.Find(strKey);
  if (keyStart < 0) return FALSE;
  strValue.Empty();
  const std::string& text = strText.str();
  size_t at = static_cast<size_t>(keyStart + strKey.GetLength());
  // A key that ends the text gives FALSE too, but with strValue already emptied.
  if (at >= text.size()) return FALSE;
  // The end of the text reads as a NUL, which stops both loops.
  auto charAt = [&text](size_t index) { return index < text.size() ? text[index] : '\0'; };
  // strchr also matches the terminating NUL, so NUL is ruled out before the call.
  auto isSpace = [](char c) { return c != '\0' && std::strchr(" \t\r\n\v\f", c); };
  char c = charAt(at);
  while (c != '\0' && std::strchr(" \t=:?;", c)) c = charAt(++at);
  // White space is tested only from the second character on; "Content-Length: 42" followed by a
  // line end gives 42, stopped by the carriage return.
  while (c != '\0' && !std::strchr(",&/", c)) {
    strValue += c;
    if (++at >= text.size()) break;
    c = text[at];
    if (isSpace(c)) break;
  }
  return TRUE;
}
