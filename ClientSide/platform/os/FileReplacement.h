#pragma once
// A new file that takes the place of a path only once it is whole, written beside it and renamed
// over it. Only a regular file the user may write, or nothing, is replaced; a symbolic link is
// followed when it leads to such a file (the link stays, its target is replaced); a device, FIFO,
// socket, folder or dangling link is refused without being opened, so nothing blocks on it. The
// new file keeps the mode of the one it replaces. One object per write, used on one thread.
#include <string>

namespace plat {

class FileReplacement {
 public:
  // path is a resolved path (ResolvePath). Looks at what is there and makes the partial file.
  explicit FileReplacement(const std::string& path);
  // Removes the partial file unless Commit has put it in place.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // "" when the partial file is ready to be written; else why path cannot be replaced.
  const std::string& Problem() const { return m_problem; }
  // The file to write, beside what it replaces; writers open it by name and truncate it.
  const std::string& PartialPath() const { return m_partial; }
  // Gives the written file the replaced one's mode and renames it into place; false when that
  // fails, the old file then being as it was.
  bool Commit();

 private:
  std::string m_target;  // where the file goes: path, or the target of the link at path
  std::string m_partial;
  std::string m_problem;
  bool m_keepMode = false;
  unsigned m_mode = 0;
  bool m_committed = false;
};

// Why the file at path (resolved) may not be replaced, "" when it may; the rule of
// FileReplacement, for callers that report the reason.
std::string ReplacementProblem(const std::string& path);

}  // namespace plat
