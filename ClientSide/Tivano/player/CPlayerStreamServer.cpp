// The streaming-server step of every open: for a streaming locator of a ".ASF", ".WMV" or ".WMA"
// file it works out the server manager, port and stream path (with the overrides the locator
// carries) for the trace log, and lets the seek bar be enabled. The locator itself is never
// changed and no server is asked anything, so the step needs no socket library.
#include "net/TraceText.h"
#include "net/WriteTrace.h"
#include "platform/core/Format.h"
#include "player/CPlayer.h"
#include "player/Locators.h"

namespace {

constexpr int kDefaultServerPort = 8001;

BOOL NamesStreamingFile(const CString& strUpper) {
  return strUpper.Find(".ASF") >= 0 || strUpper.Find(".WMV") >= 0 || strUpper.Find(".WMA") >= 0;
}

// A server name carries no "://" of its own for the log's masking to find, so it is masked here as
// the authority of a locator would be.
CString ShownServer(const CString& strServer) {
  return CString(MaskUrlPasswords("://" + strServer.str()).substr(3).c_str());
}

// Traces the server, port and path of a streaming locator given in upper case. The locator is
// split after its password is masked, so a '/' in the password cannot make part of it the path.
void TraceStreamServer(const CString& strUpper) {
  const CString strShown(MaskUrlPasswords(strUpper.str()).c_str());
  CString strRest = strShown.Mid(strShown.Find("://") + 3);
  const int nSlash = strRest.Find('/');
  CString strServer = nSlash >= 0 ? strRest.Left(nSlash) : strRest;
  CString strPath = nSlash >= 0 ? strRest.Mid(nSlash) : CString();

  int nPort = kDefaultServerPort;
  CString strValue;
  if (GetParamValue("PORT=", strPath, strValue)) nPort = ParseDecimal(strValue);
  CString strManager;
  if (GetParamValue("SERVERMGR=", strPath, strManager)) strServer = strManager;
  const int nQuery = strPath.Find('?');
  if (nQuery >= 0) strPath = strPath.Left(nQuery);

  WriteTrace(CString(plat::FormatText("MMS Server %s, Port %d, Path %s", ShownServer(strServer), nPort, strPath)));
  WriteTrace(CString(plat::FormatText("Real IP %s, FileExists %ld", "", static_cast<LONG>(1))));
}

}  // namespace

BOOL CPlayer::ResolveStreamServer(const char* pszLocator) {
  if (!m_pGraph) return FALSE;
  CString strUpper(pszLocator ? pszLocator : "");
  strUpper.MakeUpper();
  WriteTrace(strUpper);
  if (IsSupportedLocator(strUpper) && NamesStreamingFile(strUpper)) {
    TraceStreamServer(strUpper);
    m_bSlider = TRUE;
  }
  return TRUE;
}
