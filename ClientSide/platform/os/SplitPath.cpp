/*
 * Peels a path apart with string views: the drive prefix comes off first, then everything up to
 * the last separator, and the remainder is split at its last dot.
 */
#include "platform/os/SplitPath.h"

#include <algorithm>
#include <string_view>

namespace {

void CopyPart(std::string_view part, char* out, size_t capacity) {
  if (!out) return;
  // One byte is kept for the NUL, so capacity must be at least 1; 0 would wrap around.
  size_t length = std::min(part.size(), capacity - 1);
  part.copy(out, length);
  out[length] = '\0';
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string_view rest = path ? path : "";
  std::string_view drivePart;
  if (rest.size() >= 2 && rest[1] == ':') {
    drivePart = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t lastSeparator = rest.find_last_of("\\/");
  std::string_view dirPart;
  if (lastSeparator != std::string_view::npos) {
    dirPart = rest.substr(0, lastSeparator + 1);
    rest.remove_prefix(lastSeparator + 1);
  }
  // The folder is already gone here, so its dots cannot start an extension: "a.b/c" gives the name
  // "c" and no extension.
  size_t lastDot = rest.rfind('.');
  std::string_view extPart;
  if (lastDot != std::string_view::npos) {
    extPart = rest.substr(lastDot);
    rest = rest.substr(0, lastDot);
  }
  CopyPart(drivePart, drive, _MAX_DRIVE);
  CopyPart(dirPart, dir, _MAX_DIR);
  CopyPart(rest, fname, _MAX_FNAME);
  CopyPart(extPart, ext, _MAX_EXT);
}
