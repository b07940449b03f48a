#include "platform/media/MediaSettings.h"

#include <memory>

#include "platform/reg/WinReg.h"

namespace plat {

namespace {

constexpr DWORD kDefaultOpenTimeoutMs = 20000;

}  // namespace

DWORD ReadSettingsDword(const char* name, DWORD fallback) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return fallback;
  const std::unique_ptr<HKEY__, decltype(&RegCloseKey)> owned(key, &RegCloseKey);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) ? value : fallback;
}

DWORD OpenTimeoutMs() { return ReadSettingsDword("OpenTimeoutMs", kDefaultOpenTimeoutMs); }

bool SubtitlesShown() { return ReadSettingsDword("Subtitles", 1) != 0; }

}  // namespace plat
