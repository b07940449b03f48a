#pragma once
// The temporary folder and safe temporary files. Safe from any thread (the environment is only
// read).
#include <string>
#include <string_view>

#include "platform/core/Types.h"

// The temporary folder: $TMPDIR when set and not empty, else "/tmp", always ending in '/'.
// Returns its length without the NUL; when the buffer is too small (or null), writes nothing and
// returns the size needed including the NUL.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
inline DWORD GetTempPath(DWORD bufferLength, LPSTR buffer) {
  return GetTempPathA(bufferLength, buffer);
}

namespace plat {

// Creates the file at a path of the system's, exclusively, with mode 0600: never opening, and
// never following, anything already there, not even a dangling link. The file is closed again at
// once; the caller opens it by name. Returns 0 with resolvedOut set to the resolved path, or the
// errno: EEXIST when an entry of that name, in any case, is there already.
int CreateExclusiveFile(std::string_view path, std::string& resolvedOut);

// Makes a new, empty file in the folder (a path of the system's) named the prefix and random
// lower-case letters and digits, exclusively as above; a name already taken is retried with
// another. On success pathOut is its resolved path; on failure (no such folder, a prefix with a
// separator, no permission) pathOut is left as it was and nothing is created.
bool CreateTempFile(const std::string& dir, const std::string& prefix, std::string& pathOut);

}  // namespace plat
