/*
 * Translates between the handles and buffers of the Reg* functions and the store's key ids,
 * strings and 64-bit times. Two predefined roots map straight to fixed ids and other handles go
 * through the handle table, but the classes root runs store transactions of its own.
 * ResolveKeyHandle must therefore be called before RegistryStore::Run and not inside its body,
 * where the store's non-recursive mutex is already held.
 */
#include "platform/reg/RegistryApiSupport.h"

#include <cstring>

#include "platform/reg/KeyHandleTable.h"
#include "platform/reg/RegistryStore.h"

namespace plat {
namespace {

constexpr const char* kClassesPath = "Software\\Classes";

LONG ResolveClassesRoot(KeyId* key) {
  RegistryStore& store = RegistryStore::Instance();
  LONG result = store.Run(Access::Read, [key](SqliteConnection& db) {
    return KeyRows::Open(db, kCurrentUserRoot, kClassesPath, key);
  });
  // The write transaction is taken only when the key is missing. If another process adds it in
  // between, Create simply finds it.
  if (result != ERROR_FILE_NOT_FOUND) return result;
  return store.Run(Access::Write, [key](SqliteConnection& db) {
    bool created = false;
    return KeyRows::Create(db, kCurrentUserRoot, kClassesPath, key, &created);
  });
}

}  // namespace

LONG ResolveKeyHandle(HKEY handle, KeyId* key) {
  if (handle == HKEY_CURRENT_USER) {
    *key = kCurrentUserRoot;
    return ERROR_SUCCESS;
  }
  if (handle == HKEY_LOCAL_MACHINE) {
    *key = kLocalMachineRoot;
    return ERROR_SUCCESS;
  }
  if (handle == HKEY_CLASSES_ROOT) return ResolveClassesRoot(key);
  return KeyHandleTable::Instance().Lookup(handle, key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG CopyNameOut(const std::string& name, LPSTR buffer, LPDWORD length) {
  // The NUL needs room too: "Foo" takes a *length of at least 4 and sets it to 3.
  if (*length < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

void StoreEmptyClass(LPSTR buffer, LPDWORD length) {
  if (!length) return;
  if (buffer && *length) *buffer = '\0';
  *length = 0;
}

void StoreFileTime(int64_t written, PFILETIME out) {
  if (!out) return;
  out->dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(written) & 0xFFFFFFFFu);
  out->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(written) >> 32);
}

}  // namespace plat
