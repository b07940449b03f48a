#pragma once
// Lists the entries of one folder that match a wildcard (Wildcard.h), with the class library's
// calling convention: FindFile starts a search, and each FindNextFile makes the next entry current
// and returns nonzero while more entries follow it, so the last entry is current when it returns
// FALSE. The entries are read and sorted when the search starts ("." and ".." first, then by name
// ignoring case), so the order is stable. One thread uses a CFileFind at a time.
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CFileFind {
 public:
  CFileFind() = default;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // The folder part of the pattern (up to its last separator, or a bare "X:") is a path of the
  // system's, resolved; no folder part means the current directory. A null pattern is "*.*".
  // FALSE when the folder does not resolve or nothing matches; a search already running ends.
  BOOL FindFile(LPCSTR pattern = "*.*", DWORD unused = 0);
  BOOL FindNextFile();
  void Close();

  // About the current entry; empty, 0 or FALSE before the first FindNextFile.
  CString GetFileName() const;
  // The resolved folder and the entry's name, a path the layer opens directly.
  CString GetFilePath() const;
  // The name without its extension (from its last dot on).
  CString GetFileTitle() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  ULONGLONG GetLength() const;

 private:
  struct Entry {
    std::string name;
    bool isDirectory = false;
    ULONGLONG length = 0;
  };

  const Entry* Current() const;

  std::string m_folder;  // the resolved folder, ending in '/'
  std::vector<Entry> m_entries;
  // How many entries FindNextFile has made current so far; the current one is the last of them.
  size_t m_taken = 0;
};
