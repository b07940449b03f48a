/*
 * Builds key paths and reads, writes and removes registrations under HKEY_CLASSES_ROOT. Paths are
 * relative to that root, and no state is shared between calls. Registry errors are folded into an
 * empty optional or FALSE, so a caller cannot tell a missing key from a refused one when reading.
 * DeleteClassesTreeExcept enumerates a key first and then passes the paths to remove to
 * DeleteClassesTree.
 */
#include "platform/com/ClassRegistry.h"

#include <vector>

#include "platform/core/CaseFold.h"

namespace plat {

std::string ClassKeyPath(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

std::string TypeLibKeyPath(REFGUID libid) { return "TypeLib\\" + GuidToString(libid); }

std::optional<std::string> ReadClassesString(const std::string& path, LPCSTR name) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const OwnedRegistryKey key(raw);
  DWORD type = REG_NONE;
  DWORD size = 0;
  // Without a buffer this call reports just type and size, so a value that is not a string is
  // turned away before allocating.
  if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  // The value may change between the two reads; a second size answer is then taken again.
  std::vector<BYTE> data(size + 1);
  for (;;) {
    // The call overwrites size, so it is set to the buffer's real capacity on each pass. For
    // example, a 4-byte value gets a 5-byte buffer; if it has grown to 10 bytes by now, the buffer
    // becomes 11 and the read is repeated.
    size = static_cast<DWORD>(data.size());
    const LONG result = RegQueryValueExA(key.get(), name, nullptr, &type, data.data(), &size);
    if (result == ERROR_MORE_DATA) {
      data.resize(size + 1);
      continue;
    }
    // The type is checked again because the value may have been replaced since the first query.
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    break;
  }
  // REG_SZ data can be stored with or without its terminator, so the length comes from size and
  // trailing nulls are then stripped: the 4 bytes of "abc" plus null give "abc".
  std::string text(reinterpret_cast<const char*>(data.data()), size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

BOOL WriteClassesString(const std::string& path, LPCSTR name, const std::string& value) {
  HKEY raw = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &raw, nullptr) != ERROR_SUCCESS) {
    return FALSE;
  }
  const OwnedRegistryKey key(raw);
  // The stored size counts the terminating null, so "abc" is written as 4 bytes.
  return RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

BOOL CreateClassesKey(const std::string& path) {
  HKEY raw = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &raw, nullptr) != ERROR_SUCCESS) {
    return FALSE;
  }
  RegCloseKey(raw);
  return TRUE;
}

BOOL DeleteClassesTree(const std::string& path) {
  const LONG result = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

BOOL DeleteClassesTreeExcept(const std::string& path, const std::string& kept) {
  HKEY raw = nullptr;
  const LONG opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, &raw);
  if (opened == ERROR_FILE_NOT_FOUND) return TRUE;
  if (opened != ERROR_SUCCESS) return FALSE;
  const OwnedRegistryKey key(raw);
  // Names are collected before anything is deleted, since removing a subkey during the enumeration
  // would shift the indexes and skip others.
  std::vector<std::string> doomed;
  bool keeping = false;
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) return FALSE;
    if (EqualsIgnoringCase(name, kept)) {
      keeping = true;
    } else {
      doomed.emplace_back(name);
    }
  }
  if (!keeping) return DeleteClassesTree(path);
  // The first failure ends the work; subkeys already removed stay removed.
  for (const std::string& subKey : doomed) {
    if (!DeleteClassesTree(path + "\\" + subKey)) return FALSE;
  }
  // Values are also listed before deletion, for the same index reason. The default value appears
  // here with an empty name.
  std::vector<std::string> values;
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    const LONG result = RegEnumValueA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) return FALSE;
    values.emplace_back(name, length);
  }
  for (const std::string& value : values) {
    if (RegDeleteValueA(key.get(), value.c_str()) != ERROR_SUCCESS) return FALSE;
  }
  return TRUE;
}

}  // namespace plat
