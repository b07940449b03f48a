#pragma once
// A thin object around one open registry key: opens or creates a key below a root, reads and
// writes texts, DWORDs and serialised objects, lists subkeys and values. Every operation answers
// a BOOL and changes its outputs only as documented. An object belongs to the function that
// made it; objects share nothing.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/CStringArray.h"
#include "platform/reg/WinReg.h"

class CWnd;

class CRegistry : public CObject {
 public:
  explicit CRegistry(HKEY hKeyRoot);
  ~CRegistry() override;
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  BOOL Open(HKEY hKeyRoot, LPCSTR pszPath);
  // Opens below the current key; the new key becomes the current one.
  BOOL Open(LPCSTR pszPath);
  BOOL OpenKey(HKEY hKeyRoot, LPCSTR pszPath);
  BOOL OpenKey(LPCSTR pszPath);
  BOOL Create(HKEY hKeyRoot, LPCSTR pszPath, DWORD dwOptions);
  void Close();

  BOOL DeleteKey(HKEY hKeyRoot, LPCSTR pszPath);
  BOOL DeleteValue(LPCSTR pszValue);
  BOOL ValueExists(LPCSTR pszValue);

  // Only REG_SZ values; any other type gives FALSE and leaves the text untouched.
  BOOL ReadString(LPCSTR pszValue, CString& strText);
  BOOL WriteString(LPCSTR pszValue, LPCSTR pszText);
  // The bytes read stay in *pdwNumber whatever the type; TRUE only for a REG_DWORD.
  BOOL ReadDWORD(LPCSTR pszValue, DWORD* pdwNumber);
  BOOL WriteDWORD(LPCSTR pszValue, DWORD* pdwNumber);
  // The window's placement as 40 bytes of REG_BINARY: flags, show command, minimised and
  // maximised positions, normal rectangle.
  BOOL WriteWindowPlacement(LPCSTR pszValue, CWnd* pWnd);
  BOOL ReadWindowPlacement(LPCSTR pszValue, CWnd* pWnd);
  BOOL WriteObject(LPCSTR pszValue, CObject* pObject);
  BOOL ReadObject(LPCSTR pszValue, CObject* pObject);

  // A failing entry stops the listing with FALSE and keeps the names collected so far; a
  // missing subkey gives FALSE and leaves the array as it was.
  BOOL EnumKeys(LPCSTR pszPath, CStringArray& names);
  BOOL EnumValues(CStringArray& names);

 protected:
  HKEY m_hKey;
  CString m_strKeyName;

 private:
  // Makes newKey the current key and releases the one it replaces.
  void ReplaceKey(HKEY newKey);
  // Stores what `write` puts into a storing archive over a memory file as one REG_BINARY value.
  template <typename Write>
  BOOL WriteArchived(LPCSTR pszValue, Write write);
};
