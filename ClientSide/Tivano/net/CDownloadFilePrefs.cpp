// Finding and reading the preferences file of a browser of the Netscape kind.
#include <sys/stat.h>

#include "net/CDownloadFile.h"
#include "net/CFileEx.h"
#include "platform/core/CaseFold.h"
#include "platform/os/CFileFind.h"

namespace {

// The lines of prefs.js are short; 519 characters and a NUL is room enough for a proxy line.
constexpr int kPrefLineSize = 520;

bool IsLink(const CString& strPath) {
  struct stat info {};
  return lstat(strPath, &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

// Links to folders are listed but never entered: a link back up the tree would otherwise make
// the walk endless.
BOOL CDownloadFile::FindFileInTree(const CString& strFileName, const CString& strDirectory,
                                   CString& strFoundPath) {
  CFileFind finder;
  CString strFolder = strDirectory.IsEmpty() ? CString("C:") : strDirectory;
  BOOL bMore = finder.FindFile(strFolder + "\\*.*");
  while (bMore) {
    bMore = finder.FindNextFile();
    if (finder.IsDots()) continue;
    if (plat::EqualsIgnoringCase(finder.GetFileName().str(), strFileName.str())) {
      strFoundPath = finder.GetFilePath();
      return TRUE;
    }
    if (finder.IsDirectory() && !IsLink(finder.GetFilePath()) &&
        FindFileInTree(strFileName, finder.GetFilePath(), strFoundPath))
      return TRUE;
  }
  return FALSE;
}

BOOL CDownloadFile::ReadPrefValue(const CString& strPrefsFile, const CString& strKey,
                                  CString& strValue) {
  CFileEx file;
  if (!file.Open(strPrefsFile, CFileEx::modeOpenExisting)) return FALSE;
  char szLine[kPrefLineSize];
  for (;;) {
    LONG before = file.GetPosition();
    file.ReadLine(szLine, sizeof szLine);
    CString strLine(szLine);
    int keyStart = strLine.Find(strKey);
    if (keyStart >= 0) {
      // A user_pref line ends in ");", which goes before the value is taken.
      strLine = strLine.Left(strLine.GetLength() - 2);
      int comma = strLine.Find(',', keyStart);
      CString strFound = comma >= 0 ? strLine.Mid(comma + 1) : CString();
      strFound.Trim();
      if (!strFound.IsEmpty() && strFound[0] == '"')
        strFound = strFound.Mid(1, strFound.GetLength() - 2);
      strValue = strFound;
      return TRUE;
    }
    // A line that consumed nothing without reaching the end is a failed read: reading on would
    // never end.
    if (file.IsEOF() || file.GetPosition() == before) return FALSE;
  }
}
