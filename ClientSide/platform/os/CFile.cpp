/*
 * Puts regular files and character devices behind the descriptor in m_hFile, translating the class
 * library's flags, seek origins and error causes to and from the system's. Open checks the flags,
 * resolves the path, opens and inspects the descriptor, and only then stores it, so a failed Open
 * leaves the object as it was. Later calls hand m_hFile straight to the system and report failure
 * through their return value alone. GetStatus works from a path and needs no open file.
 */
#include "platform/os/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/Paths.h"

namespace {

// Access is a two-bit number, not two flags: 0, 1 and 2 are modes, and Open refuses 3.
constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;
constexpr UINT kKnownFlags =
    kAccessMask | kShareMask | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary;

int CauseOf(int osError) {
  switch (osError) {
    case ENOENT:
      return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return CFileException::badPath;
    case EACCES:
    case EPERM:
    // EISDIR comes from open() when a folder is opened for writing, and from Open's own check when
    // it is opened for reading.
    case EISDIR:
    case EROFS:
      return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
      return CFileException::tooManyOpenFiles;
    default:
      return CFileException::genericException;
  }
}

// The platform tells a missing file from a missing folder on the way to it.
int CauseOfOpenFailure(int osError, const std::string& path) {
  if (osError != ENOENT) return CauseOf(osError);
  // For "/a/b.txt" the parent is "/a"; for "/b.txt" it is empty, which the check below takes as
  // the root.
  std::string parent = path.substr(0, path.find_last_of('/'));
  struct stat info {};
  bool parentIsFolder =
      stat(parent.empty() ? "/" : parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return parentIsFolder ? CFileException::fileNotFound : CFileException::badPath;
}

BOOL Fail(CFileException* error, int cause, int osError, LPCSTR fileName) {
  if (error) {
    error->m_cause = cause;
    error->m_lOsError = osError;
    error->m_strFileName = fileName;
  }
  return FALSE;
}

}  // namespace

// Derived parts are already destroyed here, so the call names CFile's own Close.
CFile::~CFile() { CFile::Close(); }

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  if (!fileName) return Fail(error, CFileException::badPath, 0, "");
  UINT access = openFlags & kAccessMask;
  if (IsOpen() || access == kAccessMask || (openFlags & ~kKnownFlags))
    return Fail(error, CFileException::invalidFile, 0, fileName);
  std::string resolved = plat::ResolvePath(fileName);
  if (resolved.empty()) return Fail(error, CFileException::badPath, 0, fileName);

  int flags = O_CLOEXEC | (access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR);
  // modeNoTruncate matters only together with modeCreate; alone it passes the flag check and
  // changes nothing.
  if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
  // Non-blocking only while opening, so a FIFO without a writer cannot hang the caller; it is
  // refused below with everything else that is not a regular file or a device.
  int fd = open(resolved.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    // Saved at once, because the stat in CauseOfOpenFailure may overwrite errno.
    int osError = errno;
    return Fail(error, CauseOfOpenFailure(osError, resolved), osError, fileName);
  }
  // The type is checked on the descriptor rather than the path, so the answer is about the very
  // file that was opened.
  struct stat info {};
  int osError = 0;
  if (fstat(fd, &info) != 0)
    osError = errno;
  else if (S_ISDIR(info.st_mode))
    osError = EISDIR;
  else if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode))
    osError = EINVAL;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    osError = errno;
  if (osError) {
    close(fd);
    return Fail(error, CauseOf(osError), osError, fileName);
  }
  m_hFile = fd;
  m_strFileName = resolved;
  return TRUE;
}

// One read may deliver less than asked, so it repeats: 100 bytes may arrive as 60 and then 40. If
// the second read fails, the result is 60.
UINT CFile::Read(void* buffer, UINT count) {
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t got = read(m_hFile, out + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<UINT>(got);
  }
  return done;
}

// After FALSE, part of the data may already be in the file and the position moved past it.
BOOL CFile::Write(const void* buffer, UINT count) {
  const auto* in = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t put = write(m_hFile, in + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return FALSE;
    done += static_cast<UINT>(put);
  }
  return TRUE;
}

LONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : from == end ? SEEK_END : -1;
  if (whence < 0) return -1;
  return lseek(m_hFile, offset, whence);
}

ULONGLONG CFile::GetPosition() const {
  // Moving by 0 from the current position reports the offset without changing it.
  off_t position = lseek(m_hFile, 0, SEEK_CUR);
  return position < 0 ? 0 : static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
  struct stat info {};
  if (fstat(m_hFile, &info) != 0) return 0;
  return static_cast<ULONGLONG>(info.st_size);
}

// The position stays where it was, even past a shorter end, whereas CMemFile pulls it back.
BOOL CFile::SetLength(ULONGLONG newLength) {
  return ftruncate(m_hFile, static_cast<off_t>(newLength)) == 0;
}

BOOL CFile::Flush() { return fsync(m_hFile) == 0; }

void CFile::Close() {
  if (m_hFile != hFileNull) close(m_hFile);
  // Resetting the handle makes a second Close, such as the destructor's, harmless.
  m_hFile = hFileNull;
  m_strFileName.Empty();
}

BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status) {
  if (!fileName) return FALSE;
  std::string resolved = plat::ResolvePath(fileName);
  struct stat info {};
  // The size test uses >= to leave room for the NUL that the copy below includes.
  if (resolved.empty() || resolved.size() >= sizeof status.m_szFullName ||
      stat(resolved.c_str(), &info) != 0)
    return FALSE;
  bool isDirectory = S_ISDIR(info.st_mode);
  status.m_mtime = info.st_mtime;
  status.m_size = isDirectory ? 0 : static_cast<LONGLONG>(info.st_size);
  // normal is 0 and adds no bit: a folder its owner may write gives 0x10, one the owner may not
  // gives 0x11.
  status.m_attribute = static_cast<BYTE>((isDirectory ? directory : normal) |
                                         ((info.st_mode & S_IWUSR) ? normal : readOnly));
  std::memcpy(status.m_szFullName, resolved.c_str(), resolved.size() + 1);
  return TRUE;
}
