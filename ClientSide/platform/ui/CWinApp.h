#pragma once
// The application object of a module: its name, its registry profile and its initialisation.
// A module defines one at namespace scope; the first one constructed in a process is the one
// AfxGetApp answers. Names are owned C strings (malloc), because the module code replaces
// m_pszAppName with free() and strdup() the way the class library lets it.
#include "platform/core/Types.h"

class CWinApp {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  // The profile then lives under HKEY_CURRENT_USER\Software\<key>\<application name>.
  void SetRegistryKey(LPCSTR key);
  // Reads a DWORD value of the section; creates the keys down to the section when missing. Any
  // failure, a missing value or a value that is not a 4-byte DWORD gives the default.
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszProfileName = nullptr;
};

CWinApp* AfxGetApp();
