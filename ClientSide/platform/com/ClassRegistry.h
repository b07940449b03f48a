#pragma once
// Reading and writing the class registrations under HKEY_CLASSES_ROOT: an owning key handle and
// the few string operations activation and self-registration need. Safe from any thread; each call
// opens and closes its own keys.
#include <memory>
#include <optional>
#include <string>

#include "platform/com/Guid.h"
#include "platform/reg/WinReg.h"

namespace plat {

struct RegistryKeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OwnedRegistryKey = std::unique_ptr<HKEY__, RegistryKeyCloser>;

// "CLSID\{...}" and the same for a type library: where a class or a library is registered.
std::string ClassKeyPath(REFCLSID clsid);
std::string TypeLibKeyPath(REFGUID libid);

// The string value `name` ("" or null: the default value) of HKCR\path; nothing when the key or
// the value is missing or the value is not a string.
std::optional<std::string> ReadClassesString(const std::string& path, LPCSTR name);
// Creates HKCR\path as needed and sets its string value `name`; FALSE when the store refuses.
BOOL WriteClassesString(const std::string& path, LPCSTR name, const std::string& value);
// Creates HKCR\path (and the keys above it) when missing; FALSE when the store refuses.
BOOL CreateClassesKey(const std::string& path);
// Deletes HKCR\path with everything below it; a key that is already gone counts as deleted.
BOOL DeleteClassesTree(const std::string& path);
// Deletes what HKCR\path holds (its values and every subkey but `kept`, compared ignoring case),
// and the key itself when nothing was kept.
BOOL DeleteClassesTreeExcept(const std::string& path, const std::string& kept);

}  // namespace plat
