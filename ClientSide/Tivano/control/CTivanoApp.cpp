#include "control/CTivanoApp.h"

#include <cstdlib>
#include <cstring>

CTivanoApp theApp;

namespace {
// The library has no host-driven entry point yet, so the module is initialised as soon as it
// is constructed, while the library loads; this object must stay below theApp in this file.
struct ModuleStartup {
  ModuleStartup() { theApp.InitInstance(); }
} g_moduleStartup;
}  // namespace

CTivanoApp::CTivanoApp() = default;

BOOL CTivanoApp::InitInstance() {
  BOOL initialised = CWinApp::InitInstance();
  if (initialised) LoadLogSettings();
  return initialised;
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
