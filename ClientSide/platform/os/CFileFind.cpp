/*
 * Takes a sorted snapshot of the matching entries and then walks it by a count. FindFile splits
 * the pattern into folder and name, reads the folder, and stores the result only when something
 * matched. FindNextFile advances m_taken, and the getters reach their entry through Current, so
 * they need a FindNextFile first. Changes in the folder after FindFile are not seen.
 */
#include "platform/os/CFileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/core/CaseFold.h"
#include "platform/os/Paths.h"
#include "platform/os/Wildcard.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool IsDotsName(std::string_view name) { return name == "." || name == ".."; }

// Names equal but for case fall back to byte order, so "A.txt" comes before "a.txt" on every run.
bool ComesFirst(const std::string& a, const std::string& b) {
  if (IsDotsName(a) != IsDotsName(b)) return IsDotsName(a);
  int folded = plat::CompareIgnoringCase(a, b);
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
  // Clearing first means that a search that fails below leaves no old entries to walk.
  Close();
  std::string_view text = pattern ? pattern : "*.*";
  size_t split = text.find_last_of("\\/");
  // "C:*.txt" has no separator, so it splits after the colon into "C:" and "*.txt".
  if (split == std::string_view::npos && text.size() >= 2 && text[1] == ':') split = 1;
  std::string_view folderPart = split == std::string_view::npos ? "." : text.substr(0, split + 1);
  std::string_view namePattern = split == std::string_view::npos ? text : text.substr(split + 1);
  // A pattern that ends in a separator names a folder but no entries.
  if (namePattern.empty()) return FALSE;

  std::string folder = plat::ResolvePath(folderPart);
  if (folder.empty()) return FALSE;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return FALSE;
  std::string prefix = folder == "/" ? folder : folder + "/";
  std::vector<Entry> entries;
  while (const dirent* found = readdir(dir.get())) {
    if (!plat::MatchesWildcard(namePattern, found->d_name)) continue;
    Entry entry;
    entry.name = found->d_name;
    // What a link points to is what a caller opening the path would get; a dangling link is
    // still listed, as itself.
    struct stat info {};
    std::string path = prefix + entry.name;
    // If both calls fail, the entry is still listed, as a file of length 0.
    if (stat(path.c_str(), &info) == 0 || lstat(path.c_str(), &info) == 0) {
      entry.isDirectory = S_ISDIR(info.st_mode);
      entry.length = entry.isDirectory ? 0 : static_cast<ULONGLONG>(info.st_size);
    }
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return FALSE;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return ComesFirst(a.name, b.name); });
  m_folder = std::move(prefix);
  m_entries = std::move(entries);
  return TRUE;
}

// With three entries the calls return TRUE, TRUE, FALSE, and the third is current at that FALSE.
// Further calls return FALSE and leave it current.
BOOL CFileFind::FindNextFile() {
  if (m_taken >= m_entries.size()) return FALSE;
  ++m_taken;
  return m_taken < m_entries.size();
}

void CFileFind::Close() {
  m_folder.clear();
  m_entries.clear();
  m_taken = 0;
}

const CFileFind::Entry* CFileFind::Current() const {
  // m_taken never exceeds the entry count, so the index stays in range.
  return m_taken > 0 ? &m_entries[m_taken - 1] : nullptr;
}

CString CFileFind::GetFileName() const {
  const Entry* entry = Current();
  return entry ? CString(entry->name) : CString();
}

CString CFileFind::GetFilePath() const {
  const Entry* entry = Current();
  return entry ? CString(m_folder + entry->name) : CString();
}

CString CFileFind::GetFileTitle() const {
  const Entry* entry = Current();
  if (!entry) return CString();
  // "a.tar.gz" gives "a.tar" and ".profile" gives an empty title; without a dot, rfind's npos
  // keeps the whole name.
  return CString(entry->name.substr(0, entry->name.rfind('.')));
}

BOOL CFileFind::IsDirectory() const {
  const Entry* entry = Current();
  return entry && entry->isDirectory;
}

BOOL CFileFind::IsDots() const {
  const Entry* entry = Current();
  return entry && IsDotsName(entry->name);
}

ULONGLONG CFileFind::GetLength() const {
  const Entry* entry = Current();
  return entry ? entry->length : 0;
}
