// The Reg* functions on keys: open, create, close, delete, enumerate subkeys, describe a key.
#include "platform/reg/KeyHandleTable.h"
#include "platform/reg/RegistryApiSupport.h"
#include "platform/reg/RegistryStore.h"
#include "platform/reg/ValueRows.h"
#include "platform/reg/WinReg.h"

using plat::Access;
using plat::KeyId;
using plat::RegistryStore;
using plat::SqliteConnection;

namespace {

// Compares the handle value alone. Other handles, closed ones included, go on to the handle table
// in RegCloseKey.
bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

}  // namespace

// The unnamed options and access mask are ignored: the handle table is given only the key's id, so
// a key opened for reading can also be written through its handle. Once phkResult is known to be
// non-null, every failure leaves a null handle there.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyId base = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &base);
  if (result != ERROR_SUCCESS) return result;
  KeyId found = 0;
  result = RegistryStore::Instance().Run(Access::Read, [&](SqliteConnection& db) {
    return plat::KeyRows::Open(db, base, plat::NameArgument(lpSubKey), &found);
  });
  // The handle is made after the transaction has ended and only for a key that was found, so a
  // failed open leaves nothing to close.
  if (result == ERROR_SUCCESS) *phkResult = plat::KeyHandleTable::Instance().Add(found);
  return result;
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyId base = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &base);
  if (result != ERROR_SUCCESS) return result;
  KeyId found = 0;
  // Stays false when the lookup below finds the key, which then reports REG_OPENED_EXISTING_KEY.
  bool created = false;
  // Creating a key that exists writes nothing, so it is only looked up first: the libraries
  // create their settings keys to read them, and that must not wait for the write lock of a file
  // another process holds, or fail on a read-only file. Anything else takes the write path,
  // which also gives the errors.
  result = RegistryStore::Instance().Run(Access::Read, [&](SqliteConnection& db) {
    return plat::KeyRows::Open(db, base, plat::NameArgument(lpSubKey), &found);
  });
  // The lookup and the creation are separate transactions, so another process can make the key
  // between them. The disposition therefore rests on what Create reports under the write lock, not
  // on the lookup having failed.
  if (result != ERROR_SUCCESS) {
    result = RegistryStore::Instance().Run(Access::Write, [&](SqliteConnection& db) {
      return plat::KeyRows::Create(db, base, plat::NameArgument(lpSubKey), &found, &created);
    });
  }
  if (result != ERROR_SUCCESS) return result;
  *phkResult = plat::KeyHandleTable::Instance().Add(found);
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Closing a predefined root succeeds and changes nothing, so callers may close whatever handle
// they were given.
LONG RegCloseKey(HKEY hKey) {
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  return plat::KeyHandleTable::Instance().Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  // Null is refused here because NameArgument, which the open and create calls use, would turn it
  // into the empty path.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  KeyId base = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &base);
  if (result != ERROR_SUCCESS) return result;
  // One write transaction covers the whole tree: a failure part way rolls back and leaves all of
  // it in place.
  return RegistryStore::Instance().Run(Access::Write, [&](SqliteConnection& db) {
    return plat::KeyRows::DeleteTree(db, base, lpSubKey);
  });
}

// Each call looks up its index in a transaction of its own, so keys added or deleted between calls
// can shift the positions of the rest.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass))
    return ERROR_INVALID_PARAMETER;
  KeyId key = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &key);
  if (result != ERROR_SUCCESS) return result;
  std::string name;
  int64_t written = 0;
  result = RegistryStore::Instance().Run(Access::Read, [&](SqliteConnection& db) {
    return plat::KeyRows::ChildAt(db, key, dwIndex, &name, &written);
  });
  // The name goes first, so a short buffer returns with the class and time outputs untouched. For
  // a child named "Fonts", *lpcchName of 5 gives ERROR_MORE_DATA, while 6 leaves room for the NUL
  // and comes back as 5.
  if (result == ERROR_SUCCESS) result = plat::CopyNameOut(name, lpName, lpcchName);
  if (result != ERROR_SUCCESS) return result;
  plat::StoreEmptyClass(lpClass, lpcchClass);
  plat::StoreFileTime(written, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                      LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                      LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  KeyId key = 0;
  LONG result = plat::ResolveKeyHandle(hKey, &key);
  if (result != ERROR_SUCCESS) return result;
  plat::ChildStats children;
  plat::ValueStats values;
  int64_t written = 0;
  // The three reads share one transaction, so the counts, lengths and time describe the same state
  // of the key even while another process writes. The first step that fails skips the rest.
  result = RegistryStore::Instance().Run(Access::Read, [&](SqliteConnection& db) {
    LONG step = plat::KeyRows::Children(db, key, &children);
    if (step == ERROR_SUCCESS) step = plat::ValueRows::Stats(db, key, &values);
    if (step == ERROR_SUCCESS) step = plat::KeyRows::WrittenTime(db, key, &written);
    return step;
  });
  // Nothing has been stored for the caller yet, so a failure leaves every output as it was.
  if (result != ERROR_SUCCESS) return result;
  plat::StoreEmptyClass(lpClass, lpcchClass);
  if (lpcSubKeys) *lpcSubKeys = children.count;
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = children.maxNameLength;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = values.count;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = values.maxNameLength;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = values.maxDataSize;
  // Keys carry no security descriptors here.
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  plat::StoreFileTime(written, lpftLastWriteTime);
  return ERROR_SUCCESS;
}
