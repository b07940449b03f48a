/*
 * Resolves a path and hands it to unlink or mkdir; null or unresolvable paths give FALSE.
 */
#include "platform/os/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/Paths.h"

BOOL DeleteFileA(LPCSTR path) {
  if (!path) return FALSE;
  std::string resolved = plat::ResolvePath(path);
  return !resolved.empty() && unlink(resolved.c_str()) == 0;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  if (!path) return FALSE;
  std::string resolved = plat::ResolvePath(path);
  // A umask of 022 turns 0777 into 0755.
  return !resolved.empty() && mkdir(resolved.c_str(), 0777) == 0;
}
