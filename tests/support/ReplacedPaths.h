#pragma once
// What a writer that replaces a file may meet at its path, made in a test's folder: nothing, a
// regular file, a link to one, and the things it must refuse (FIFO, device, folder, links to
// them, a dangling link). Each case says whether the path may be replaced; after the write,
// ExpectReplaced or ExpectUntouched checks the outcome. Main test thread only.
#include <sys/types.h>

#include <string>
#include <vector>

namespace jovtest {

enum class PathKind {
  Nothing,
  PrivateFile,     // a regular file of mode 0600
  GroupFile,       // a regular file of mode 0640
  ReadOnlyFile,    // a regular file of mode 0400; not for root, who may write anything
  LinkToFile,      // a link to a 0600 regular file
  Fifo,
  Device,          // a private copy of the null device; root only
  Folder,
  LinkToFifo,
  DanglingLink,
};

struct ReplacedPathCase {
  const char* label;
  PathKind kind;
  bool replaced;
};

// Every kind, with whether a writer replaces it.
const std::vector<ReplacedPathCase>& ReplacedPathCases();

// What was at a path before the write.
struct PathBefore {
  bool made = false;        // false: this kind cannot be made here (and the case is skipped)
  std::string finalPath;    // where the written bytes must end up: path, or the link's target
  mode_t mode = 0;          // lstat mode of path
  mode_t finalMode = 0;     // the mode the written file must have; 0 for a new file
};

// Makes `kind` at path (in a folder of its own, so leftovers can be listed).
PathBefore MakePath(const std::string& path, PathKind kind);

// The bytes were written and put in place, with the mode kept; a link is still a link.
void ExpectReplaced(const std::string& path, const PathBefore& before, const std::string& bytesStart);
// Nothing at path changed (type and mode), a dangling link's target was not made.
void ExpectUntouched(const std::string& path, const PathBefore& before);
// No partial file is left in path's folder.
void ExpectNoPartialFiles(const std::string& path);

}  // namespace jovtest
