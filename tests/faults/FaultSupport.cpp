/*
 * Reads whole files and gets or sets single DWORD values through the platform's registry calls.
 * Both setting functions open the section's key, do one operation and close the key again, handing
 * back the first error.
 */
#include "faults/FaultSupport.h"

#include <fstream>
#include <sstream>

#include "platform/reg/WinReg.h"

namespace faulttest {
namespace {

std::string SectionKey(const char* section) { return std::string("Software\\JOV\\JOVPlayer1\\") + section; }

}  // namespace

// Binary mode keeps CR LF and picture bytes as they are. An empty file gives the same answer as an
// unreadable one.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

LONG SetSetting(const char* section, const char* name, DWORD value) {
  HKEY key = nullptr;
  // Creates the section when it is absent, whereas GetSetting only opens it and answers the error.
  LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return result;
}

LONG GetSetting(const char* section, const char* name, DWORD* value) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key);
  if (result != ERROR_SUCCESS) return result;
  // Goes in as the room in value, four bytes.
  DWORD size = sizeof *value;
  result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return result;
}

}  // namespace faulttest
