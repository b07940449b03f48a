// The Reg* functions on values: query, set, delete, enumerate.
#include <cstring>
#include <functional>

#include "platform/reg/RegistryApiSupport.h"
#include "platform/reg/RegistryStore.h"
#include "platform/reg/ValueRows.h"
#include "platform/reg/WinReg.h"

using plat::Access;
using plat::KeyId;
using plat::RegistryStore;
using plat::SqliteConnection;
using plat::StoredValue;

namespace {

bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Hands a value back in the platform's convention: without a buffer only its type and size; a
// buffer too small gets ERROR_MORE_DATA and the size needed and is left as it was.
LONG CopyDataOut(const StoredValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(value.data.size());
  if (data) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, value.data.data(), needed);
    // A string stored without its terminator still reads back as a terminated string where the
    // buffer has room for one; the size reported stays that of the stored bytes.
    if (IsStringType(value.type) && *size > needed && (needed == 0 || value.data.back() != 0))
      data[needed] = 0;
  }
  *size = needed;
  return ERROR_SUCCESS;
}

// Runs a change of key's values in one write transaction and records when the key changed.
LONG ChangeValues(HKEY hKey, const std::function<LONG(SqliteConnection&, KeyId)>& change) {
  KeyId key = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &key);
  if (result != ERROR_SUCCESS) return result;
  return RegistryStore::Instance().Run(Access::Write, [&](SqliteConnection& db) {
    LONG step = plat::KeyRows::RequireExisting(db, key);
    if (step == ERROR_SUCCESS) step = change(db, key);
    if (step == ERROR_SUCCESS) step = plat::KeyRows::Touch(db, key);
    return step;
  });
}

}  // namespace

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  KeyId key = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &key);
  if (result != ERROR_SUCCESS) return result;
  StoredValue value;
  result = RegistryStore::Instance().Run(Access::Read, [&](SqliteConnection& db) {
    LONG step = plat::KeyRows::RequireExisting(db, key);
    if (step == ERROR_SUCCESS)
      step = plat::ValueRows::Get(db, key, plat::NameArgument(lpValueName), &value);
    return step;
  });
  if (result != ERROR_SUCCESS) return result;
  return CopyDataOut(value, lpType, lpData, lpcbData);
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  return ChangeValues(hKey, [&](SqliteConnection& db, KeyId key) {
    return plat::ValueRows::Put(db, key, plat::NameArgument(lpValueName), dwType, lpData, cbData);
  });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  return ChangeValues(hKey, [&](SqliteConnection& db, KeyId key) {
    return plat::ValueRows::Remove(db, key, plat::NameArgument(lpValueName));
  });
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
    return ERROR_INVALID_PARAMETER;
  KeyId key = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &key);
  if (result != ERROR_SUCCESS) return result;
  StoredValue value;
  result = RegistryStore::Instance().Run(Access::Read, [&](SqliteConnection& db) {
    LONG step = plat::KeyRows::RequireExisting(db, key);
    if (step == ERROR_SUCCESS) step = plat::ValueRows::At(db, key, dwIndex, &value);
    return step;
  });
  if (result == ERROR_SUCCESS) result = plat::CopyNameOut(value.name, lpValueName, lpcchValueName);
  if (result != ERROR_SUCCESS) return result;
  return CopyDataOut(value, lpType, lpData, lpcbData);
}
