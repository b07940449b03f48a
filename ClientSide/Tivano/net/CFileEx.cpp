#include "net/CFileEx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/os/Paths.h"

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

CFileEx::CFileEx() : m_hFile(hFileNull), m_bEOF(FALSE), m_dwLastError(0) {}

CFileEx::~CFileEx() { Close(); }

BOOL CFileEx::Open(const CString& strFileName, UINT nMode) {
  return Open(static_cast<const char*>(strFileName), nMode);
}

BOOL CFileEx::Open(const char* pszFileName, UINT nMode) {
  Close();
  int flags = O_RDWR | O_CLOEXEC;
  if (nMode == modeCreateAlways) {
    flags |= O_CREAT | O_TRUNC;
  } else if (nMode != modeOpenExisting) {
    m_dwLastError = EINVAL;
    return FALSE;
  }
  std::string resolved = pszFileName ? plat::ResolvePath(pszFileName) : std::string();
  if (resolved.empty()) {
    m_dwLastError = ENOENT;
    return FALSE;
  }
  // Non-blocking while opening, so that a FIFO at the name cannot hang the open; it is refused
  // below with everything else that is not a regular file.
  int fd = open(resolved.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    m_dwLastError = static_cast<DWORD>(errno);
    return FALSE;
  }
  struct stat info {};
  int failure = 0;
  if (fstat(fd, &info) != 0)
    failure = errno;
  else if (!S_ISREG(info.st_mode))
    failure = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    failure = errno;
  if (failure) {
    close(fd);
    m_dwLastError = static_cast<DWORD>(failure);
    return FALSE;
  }
  m_hFile = fd;
  m_strFileName = pszFileName;
  return TRUE;
}

void CFileEx::Close() {
  if (m_hFile == hFileNull) return;
  close(m_hFile);
  m_hFile = hFileNull;
}

DWORD CFileEx::Read(void* pBuffer, DWORD nCount) {
  m_bEOF = FALSE;
  if (m_hFile == hFileNull) return 0;
  auto* out = static_cast<char*>(pBuffer);
  DWORD done = 0;
  while (done < nCount) {
    ssize_t got = read(m_hFile, out + done, nCount - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      m_dwLastError = static_cast<DWORD>(errno);
      return done;
    }
    if (got == 0) break;
    done += static_cast<DWORD>(got);
  }
  if (done == 0) m_bEOF = TRUE;
  return done;
}

DWORD CFileEx::Write(const void* pBuffer, DWORD nCount) {
  m_bEOF = FALSE;
  if (m_hFile == hFileNull) return 0;
  const auto* in = static_cast<const char*>(pBuffer);
  DWORD done = 0;
  while (done < nCount) {
    ssize_t put = write(m_hFile, in + done, nCount - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      m_dwLastError = static_cast<DWORD>(put < 0 ? errno : EIO);
      break;
    }
    done += static_cast<DWORD>(put);
  }
  return done;
}

DWORD CFileEx::ReadChar(char& c) { return Read(&c, 1); }

int CFileEx::ReadLine(char* pBuffer, int nSize) {
  if (!pBuffer || nSize <= 0) return 0;
  int stored = 0;
  char c = 0;
  while (stored < nSize - 1 && ReadChar(c) == 1) {
    if (c == '\n' || c == kCtrlZ) break;
    if (c != '\r') pBuffer[stored++] = c;
  }
  pBuffer[stored] = '\0';
  return stored + 1;
}

LONG CFileEx::Seek(LONG nOffset) {
  if (m_hFile == hFileNull) return -1;
  off_t position = lseek(m_hFile, nOffset, SEEK_SET);
  if (position < 0) {
    m_dwLastError = static_cast<DWORD>(errno);
    return -1;
  }
  return static_cast<LONG>(position);
}

LONG CFileEx::GetPosition() const {
  if (m_hFile == hFileNull) return -1;
  off_t position = lseek(m_hFile, 0, SEEK_CUR);
  // A position past what a LONG holds cannot be told to the caller.
  return position < 0 || position > INT32_MAX ? -1 : static_cast<LONG>(position);
}
