#include "control/CTivanoApp.h"

#include <cstdlib>
#include <cstring>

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
}  // namespace

CTivanoApp::CTivanoApp() = default;

BOOL CTivanoApp::InitInstance() {
  BOOL initialised = CWinApp::InitInstance();
  if (initialised) LoadLogSettings();
  return initialised;
}

int CTivanoApp::ExitInstance() { return CWinApp::ExitInstance(); }

void CTivanoApp::LoadLogSettings() {
  std::free(const_cast<char*>(m_pszAppName));
  m_pszAppName = strdup("JOVPlayer1");
  SetRegistryKey("JOV");
  BOOL logInfo = static_cast<BOOL>(GetProfileInt("Player", "LogInfo", 0));
  m_csLog.Lock();
  m_bLogInfo = logInfo;
  m_csLog.Unlock();
}
