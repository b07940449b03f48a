#include "control/CTivanoApp.h"

#include <cstdlib>
#include <cstring>

#include "control/SettingsTable.h"
#include "net/ProxyFromEnvironment.h"
#include "net/WriteTrace.h"
#include "platform/media/MediaProxy.h"
#include "platform/media/MediaTrace.h"
#include "platform/reg/ProductSettings.h"

CTivanoApp theApp;

namespace {
// A library is attached and detached as it loads and unloads, with no host-driven entry point,
// so the module is initialised as soon as it is constructed and ended before it is destroyed;
// this object must stay below theApp in this file.
struct ModuleStartup {
  ModuleStartup() { theApp.InitInstance(); }
  ~ModuleStartup() { theApp.ExitInstance(); }
  ModuleStartup(const ModuleStartup&) = delete;
  ModuleStartup& operator=(const ModuleStartup&) = delete;
} g_moduleStartup;

// The media source goes through the proxy the fetcher would take for the same URL.
std::optional<plat::MediaProxy> MediaProxyFor(const std::string& scheme, const std::string& host) {
  std::optional<ProxyServer> server = ProxyFromEnvironment(scheme, host);
  if (!server) return std::nullopt;
  return plat::MediaProxy{server->host, server->port, server->user, server->password};
}
}  // namespace

CTivanoApp::CTivanoApp() = default;

BOOL CTivanoApp::InitInstance() {
  // First, before anything of the platform reads a setting of ours.
  plat::SetProductKey(kProductKey);
  BOOL initialised = CWinApp::InitInstance();
  if (initialised) LoadLogSettings();
  // The media layer's own lines (such as a missing sound device) belong in the player's log.
  plat::SetMediaTraceWriter(&WriteTrace);
  plat::SetMediaProxyChooser(&MediaProxyFor);
  return initialised;
}

int CTivanoApp::ExitInstance() {
  plat::SetMediaTraceWriter(nullptr);
  plat::SetMediaProxyChooser(nullptr);
  return CWinApp::ExitInstance();
}

void CTivanoApp::LoadLogSettings() {
  std::free(const_cast<char*>(m_pszAppName));
  m_pszAppName = strdup("JOVPlayer1");
  SetRegistryKey("JOV");
  BOOL logInfo = static_cast<BOOL>(GetProfileInt("Player", "LogInfo", 0));
  m_csLog.Lock();
  m_bLogInfo = logInfo;
  m_csLog.Unlock();
}
