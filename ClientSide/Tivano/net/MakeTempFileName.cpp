#include "net/MakeTempFileName.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/core/Format.h"
#include "platform/os/PathLimits.h"
#include "platform/os/TempFiles.h"

namespace {

constexpr int kAttempts = 100;

}  // namespace

void MakeTempFileName(CString& strPath, const char* pszExtension) {
  char folder[_MAX_PATH];
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return;
  std::string extension = pszExtension ? pszExtension : "";
  // An extension with a separator in it would put the file somewhere else than the folder.
  if (extension.find_first_of("/\\") != std::string::npos) return;
  // The platform's names are the prefix and a hexadecimal number; here the number is random, as
  // a counter would make the next name easy to guess and to take first. Upper case only, so the
  // system can hand the name on upper-cased and still mean this file.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    uint32_t number = 0;
    if (getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) return;
    std::string path = std::string(folder) + plat::FormatText("JOV%08X", number) + extension;
    std::string resolved;
    int result = plat::CreateExclusiveFile(path, resolved);
    if (result == 0) {
      strPath = resolved;
      return;
    }
    if (result != EEXIST) return;
  }
}
