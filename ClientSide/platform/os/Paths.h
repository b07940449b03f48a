#pragma once
// Path resolution: turns a path as the system writes it (drive letters, backslashes, any case)
// into the Linux path to open, and the current directory that relative paths start from. Every
// file operation of the layer resolves its path here first. Resolution reads the file system and
// the drive mappings (DriveMap.h) and creates nothing but the default drive C's own folders
// (DriveMap.h). Safe from any thread.
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace plat {

enum class PathError {
  None,
  Empty,              // no path at all
  EmbeddedNul,        // a NUL inside the text would cut the path short at the system call
  UnmappedDrive,      // "Q:\..." where no folder stands for Q:
  NoCurrentDirectory  // a relative path, and the current directory cannot be read
};

// Both '\' and '/' separate. "X:" (either case, with or without a separator after it) starts at
// the drive's folder, a leading separator at "/", anything else at the current directory. "."
// is dropped and ".." removes the component before it, never climbing above the drive's folder
// or "/". Each component is taken as written when an entry of that name exists, else as the
// first entry, in byte order, that equals it ignoring case; from the first component that does
// not exist at all (a file or folder about to be made) the components keep the case as given.
// Returns the absolute path without a trailing '/' ("/" for the root), or "" when the path does
// not resolve, with the reason in *error when error is given.
std::string ResolvePath(std::string_view path, PathError* error = nullptr);

}  // namespace plat

// The current directory as a Linux path. Returns its length without the NUL; when the buffer is
// too small (or null), writes nothing and returns the size needed including the NUL; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

// Changes the current directory of the process (every thread's) to a resolved path.
BOOL SetCurrentDirectoryA(LPCSTR path);
