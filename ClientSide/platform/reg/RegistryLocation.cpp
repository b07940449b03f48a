#include "platform/reg/RegistryLocation.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/reg/WinReg.h"

namespace plat {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeDirectory() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return "";
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string RegistryFilePath() {
  std::string explicitPath = Variable("JOV_REGISTRY");
  if (!explicitPath.empty()) return explicitPath;
  // A relative XDG_CONFIG_HOME is meaningless to the XDG rules and is ignored as they say.
  std::string config = Variable("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') {
    std::string home = HomeDirectory();
    if (home.empty()) return "";
    config = home + "/.config";
  }
  return config + "/jov/registry.db";
}

LONG PrepareStoreFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
      return S_ISREG(info.st_mode) ? ERROR_SUCCESS : ERROR_NOT_REGISTRY_FILE;
    if (errno != ENOENT) return ERROR_REGISTRY_IO_FAILED;
    // O_EXCL without following links: the new file is ours, and nothing else is opened in its
    // place. A dangling link is refused rather than followed to create its target.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      close(fd);
      return ERROR_SUCCESS;
    }
    // Another process made it first: look at what it made.
    if (errno != EEXIST) return ERROR_REGISTRY_IO_FAILED;
  }
  return ERROR_NOT_REGISTRY_FILE;
}

std::string RefusedStoreText() {
  return RegistryFilePath() +
         " is not a settings store (a device, FIFO, folder or another program's database); it was "
         "left as it was";
}

bool CreatePrivateDirectories(const std::string& dir) {
  if (dir.empty() || IsDirectory(dir)) return true;
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !CreatePrivateDirectories(dir.substr(0, slash)))
    return false;
  // Another process may create the same folder at the same moment; that is success too.
  return mkdir(dir.c_str(), S_IRWXU) == 0 || (errno == EEXIST && IsDirectory(dir));
}

}  // namespace plat
