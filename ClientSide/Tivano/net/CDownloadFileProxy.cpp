// Proxy discovery: which browser opens web pages, and the proxy that browser is set to use.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/BrowserChoiceCache.h"
#include "net/CDownloadFile.h"
#include "net/CRegistry.h"
#include "platform/os/FileSystem.h"
#include "platform/os/FindExecutable.h"
#include "platform/os/Paths.h"
#include "platform/os/TempFiles.h"

namespace {

constexpr const char* kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr const char kProbeText[] = "<HTML> </HTML>";
// Browsers of the Mozilla family keep prefs.js lines of the same form below ~/.mozilla.
constexpr const char* kMozillaFamily[] = {"FIREFOX", "ICEWEASEL", "SEAMONKEY"};

BOOL InternetExplorerProxy(CString& strHost, CString& strPort) {
  CRegistry registry(HKEY_CURRENT_USER);
  CString strServer;
  // Whatever bytes the value holds are used, so a four-byte binary value counts as a number.
  DWORD dwEnable = 0;
  if (registry.Open(kInternetSettingsKey)) {
    registry.ReadString("ProxyServer", strServer);
    registry.ReadDWORD("ProxyEnable", &dwEnable);
    registry.Close();
  }
  if (dwEnable == 0) return FALSE;
  // Without a colon the host comes out empty, and the fetcher then goes direct.
  int colon = strServer.Find(':');
  strHost = strServer.Left(colon);
  strPort = strServer.Mid(colon + 1);
  return static_cast<BOOL>(dwEnable);
}

BOOL NetscapeProxy(const CString& strSearchDir, CString& strHost, CString& strPort) {
  CString strPrefs;
  if (!CDownloadFile::FindFileInTree("prefs.js", strSearchDir, strPrefs)) return FALSE;
  // Type 1 is the manual proxy setting; every other type means the fetcher goes direct.
  CString strType;
  if (!CDownloadFile::ReadPrefValue(strPrefs, "network.proxy.type", strType) || strType != "1")
    return FALSE;
  BOOL bHost = CDownloadFile::ReadPrefValue(strPrefs, "network.proxy.http", strHost);
  BOOL bPort = CDownloadFile::ReadPrefValue(strPrefs, "network.proxy.http_port", strPort);
  return bHost && bPort;
}

bool IsMozillaFamily(const std::string& upperPath) {
  size_t nameStart = upperPath.find_last_of("/\\");
  std::string program =
      nameStart == std::string::npos ? upperPath : upperPath.substr(nameStart + 1);
  for (const char* name : kMozillaFamily)
    if (program.find(name) != std::string::npos) return true;
  return false;
}

// The folder that the probe's private folder is made in: TEMP, else TMP, else the layer's
// temporary folder.
std::string ProbeParentFolder() {
  for (const char* name : {"TEMP", "TMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  char folder[_MAX_PATH];
  DWORD length = GetTempPathA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? folder : "";
}

// The probe lives in a folder made for it alone, never under a fixed name in a shared folder,
// so nobody can put a link there for it to write through; both go when the lookup is done.
class ProbeFolder {
 public:
  explicit ProbeFolder(const std::string& parent) {
    std::string resolved = plat::ResolvePath(parent);
    if (resolved.empty()) return;
    std::string pattern = (resolved == "/" ? "" : resolved) + "/jovprobe-XXXXXX";
    if (mkdtemp(pattern.data())) m_folder = pattern;
  }
  ~ProbeFolder() {
    if (m_folder.empty()) return;
    DeleteFileA(ProbePath().c_str());
    rmdir(m_folder.c_str());
  }
  ProbeFolder(const ProbeFolder&) = delete;
  ProbeFolder& operator=(const ProbeFolder&) = delete;

  bool Made() const { return !m_folder.empty(); }
  const std::string& Folder() const { return m_folder; }
  std::string ProbePath() const { return m_folder + "/DUMMY.HTM"; }

 private:
  std::string m_folder;
};

bool WriteProbe(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  bool written =
      std::fwrite(kProbeText, 1, std::strlen(kProbeText), file) == std::strlen(kProbeText);
  return std::fclose(file) == 0 && written;
}

}  // namespace

BOOL CDownloadFile::DiscoverProxy(CString& strHost, CString& strPort) {
  CString strBrowser = BrowserChoiceCache::Instance().DefaultBrowser();
  if (strBrowser.IsEmpty()) return FALSE;
  strBrowser.MakeUpper();
  if (strBrowser.Find("IEXPLORE.EXE") >= 0) return InternetExplorerProxy(strHost, strPort);
  if (strBrowser.Find("NETSCAPE.EXE") >= 0) {
    // The profiles lie below the folder that holds the browser's COMMUN~1 folder; a path without
    // one leaves the folder empty, which means the root of drive C:.
    int commun = strBrowser.Find("COMMUN~1");
    return NetscapeProxy(commun > 0 ? strBrowser.Left(commun - 1) : CString(), strHost, strPort);
  }
  if (IsMozillaFamily(strBrowser.str())) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return FALSE;
    return NetscapeProxy(CString(home) + "/.mozilla", strHost, strPort);
  }
  return FALSE;
}

CString CDownloadFile::GetDefaultBrowser() {
  ProbeFolder probe(ProbeParentFolder());
  if (!probe.Made() || !WriteProbe(probe.ProbePath())) return CString();
  char szProgram[MAX_PATH] = {};
  HINSTANCE result = FindExecutableA(probe.ProbePath().c_str(), probe.Folder().c_str(), szProgram);
  if (reinterpret_cast<intptr_t>(result) <= 32) return CString();
  return CString(szProgram);
}
