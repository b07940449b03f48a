#pragma once
// The product's own place in the settings store: a key below HKEY_CURRENT_USER (such as
// "Software\Maker\Product") whose Settings subkey holds its DWORD and string settings. The layer
// names no product: the module that uses it gives the key once as it loads. Until then, and in a
// process without such a module, every read answers its fallback and no product key is read.
// Values are read afresh at each call, so a changed one applies to the next use. Any thread.
#include <string>

#include "platform/core/Types.h"

namespace plat {

void SetProductKey(const std::string& key);
// The key as given, "" until then.
std::string ProductKey();
// ProductKey() + "\" + name, or "" while no key is given.
std::string ProductSubkey(const char* name);

// The value `name` under the product's Settings key, or `fallback` when no key is given, the value
// is unset, or it is of another type (REG_DWORD; REG_SZ for the text).
DWORD ReadDwordSetting(const char* name, DWORD fallback);
std::string ReadTextSetting(const char* name, const std::string& fallback);

}  // namespace plat
