#include "platform/os/DriveMap.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/reg/ProductSettings.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OwnedKey = std::unique_ptr<HKEY__, KeyCloser>;

enum class Mapping { Absent, Folder, Unusable };

// Reads Drives\<letter>. Absent means the value (or the key) is not there, or the registry could
// not be read at all, so the default applies.
Mapping ReadMapping(char letter, std::string& folder) {
  const std::string drives = ProductSubkey("Drives");
  HKEY raw = nullptr;
  if (drives.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, drives.c_str(), 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
    return Mapping::Absent;
  OwnedKey key(raw);
  const char name[2] = {letter, '\0'};
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return Mapping::Absent;
  if (type != REG_SZ) return Mapping::Unusable;
  std::vector<BYTE> data(size);
  if (size > 0 &&
      RegQueryValueExA(key.get(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return Mapping::Absent;
  data.resize(size);
  folder.assign(data.begin(), data.end());
  // The stored string carries its NUL; anything from the first NUL on is not part of the folder.
  size_t end = folder.find('\0');
  if (end != std::string::npos) folder.resize(end);
  if (folder.empty() || folder.front() != '/') return Mapping::Unusable;
  return Mapping::Folder;
}

std::optional<std::string> DefaultFolder(char letter) {
  if (letter == 'Z') return std::string("/");
  if (letter != 'C') return std::nullopt;
  // As the XDG rules say, a data home that is unset, empty or relative is ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/jov/drive_c";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/jov/drive_c";
  return std::nullopt;
}

// The folders every drive C has, below the drive's own: programs save into "Program Files" one
// level at a time and never make the drive itself. Failures are left to the operation that needs
// the folder (a read-only home, a file in the way).
constexpr const char* kDriveCFolders[] = {"", "/Program Files", "/Windows", "/Windows/Temp"};

void MakeDriveCFolders(const std::string& drive) {
  struct stat info {};
  if (stat((drive + kDriveCFolders[3]).c_str(), &info) == 0 &&
      stat((drive + kDriveCFolders[1]).c_str(), &info) == 0)
    return;
  // The data home itself may be missing on a fresh account, as may "jov" below it.
  for (size_t slash = drive.find('/', 1); slash != std::string::npos; slash = drive.find('/', slash + 1))
    mkdir(drive.substr(0, slash).c_str(), 0700);
  for (const char* folder : kDriveCFolders) mkdir((drive + folder).c_str(), 0700);
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::optional<std::string> DriveFolder(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  std::string folder;
  switch (ReadMapping(letter, folder)) {
    case Mapping::Folder:
      return WithoutTrailingSlashes(std::move(folder));
    case Mapping::Unusable:
      return std::nullopt;
    case Mapping::Absent:
      break;
  }
  std::optional<std::string> fallback = DefaultFolder(letter);
  if (!fallback) return std::nullopt;
  std::string drive = WithoutTrailingSlashes(std::move(*fallback));
  if (letter == 'C') MakeDriveCFolders(drive);
  return drive;
}

}  // namespace plat
