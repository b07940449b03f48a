#include "platform/reg/ProductSettings.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/core/Immortal.h"
#include "platform/reg/WinReg.h"

namespace plat {

namespace {

struct ProductKeyRecord {
  std::mutex lock;
  std::string key;  // guarded by lock
};

// Immortal: modules give the key from their static constructors and read settings until their
// static destructors have run.
ProductKeyRecord& Record() {
  static Immortal<ProductKeyRecord> record;
  return record.value;
}

using OwnedKey = std::unique_ptr<HKEY__, decltype(&RegCloseKey)>;

OwnedKey OpenSettings() {
  const std::string path = ProductSubkey("Settings");
  HKEY key = nullptr;
  if (path.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    key = nullptr;
  return OwnedKey(key, &RegCloseKey);
}

}  // namespace

void SetProductKey(const std::string& key) {
  std::lock_guard<std::mutex> hold(Record().lock);
  Record().key = key;
}

std::string ProductKey() {
  std::lock_guard<std::mutex> hold(Record().lock);
  return Record().key;
}

std::string ProductSubkey(const char* name) {
  const std::string key = ProductKey();
  return key.empty() ? std::string() : key + "\\" + name;
}

DWORD ReadDwordSetting(const char* name, DWORD fallback) {
  const OwnedKey key = OpenSettings();
  if (!key) return fallback;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LONG status = RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) ? value : fallback;
}

std::string ReadTextSetting(const char* name, const std::string& fallback) {
  const OwnedKey key = OpenSettings();
  if (!key) return fallback;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return fallback;
  std::string text(size, '\0');
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return fallback;
  text.resize(std::min<size_t>(size, text.size()));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace plat
