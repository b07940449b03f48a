/*
 * Keeps one process-wide application pointer and reads integer settings from the registry. The
 * constructor claims the pointer only while it is null, and the destructor clears it only when it
 * still names the dying object, so a second object never displaces the first. GetProfileInt gives
 * its default until both the registry key and the profile name are set, which SetRegistryKey does
 * from the current application name.
 */
#include "platform/ui/CWinApp.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/reg/WinReg.h"

namespace {

std::atomic<CWinApp*> g_app{nullptr};

// The old string goes to free() before the copy is made, so a slot must hold null or malloc
// memory, and text must not be the slot's own string.
void ReplaceOwnedText(LPCSTR& slot, LPCSTR text) {
  std::free(const_cast<char*>(slot));
  slot = text ? strdup(text) : nullptr;
}

// HKEY_CURRENT_USER\Software\<key>\<profile>\<section>, created where missing.
HKEY OpenSectionKey(const CWinApp& app, LPCSTR section) {
  if (!app.m_pszRegistryKey || !app.m_pszProfileName || !section) return nullptr;
  std::string path = std::string("Software\\") + app.m_pszRegistryKey + "\\" + app.m_pszProfileName +
                     "\\" + section;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace

CWinApp::CWinApp(LPCSTR appName) {
  ReplaceOwnedText(m_pszAppName, appName);
  CWinApp* none = nullptr;
  g_app.compare_exchange_strong(none, this);
}

CWinApp::~CWinApp() {
  CWinApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
  ReplaceOwnedText(m_pszAppName, nullptr);
  ReplaceOwnedText(m_pszRegistryKey, nullptr);
  ReplaceOwnedText(m_pszProfileName, nullptr);
}

void CWinApp::SetRegistryKey(LPCSTR key) {
  ReplaceOwnedText(m_pszRegistryKey, key);
  // Copied now, so a later change of m_pszAppName does not move the profile.
  ReplaceOwnedText(m_pszProfileName, m_pszAppName);
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  HKEY key = OpenSectionKey(*this, section);
  if (!key) return static_cast<UINT>(defaultValue);
  DWORD value = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof value;
  LONG status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
    return static_cast<UINT>(defaultValue);
  return value;
}

CWinApp* AfxGetApp() { return g_app.load(); }
