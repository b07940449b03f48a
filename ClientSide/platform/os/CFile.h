#pragma once
// A file opened by a path of the system's (resolved through Paths.h), with the class library's
// open modes and calls, over a POSIX descriptor that the object owns and closes. Nothing is
// thrown: where the class library would throw, a call returns FALSE, 0 or -1 as it says below.
// The virtual calls are the interface CArchive works on, so CMemFile can stand in. One thread
// uses a CFile at a time.
#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/os/CFileException.h"
#include "platform/os/CFileStatus.h"

class CFile {
 public:
  // Access is one of the first three; the sharing bits (0x10 to 0x40) are accepted and have no
  // effect, as Linux has no sharing modes; binary is the only type there is.
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, directory = 0x10 };
  static constexpr int hFileNull = -1;

  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Without modeCreate the file must exist; with it the file is made, and emptied unless
  // modeNoTruncate is given too. A folder is refused. FALSE when the CFile is open already, for
  // unknown flags (typeText among them) or when the file cannot be opened; then *error says why.
  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  virtual BOOL IsOpen() const { return m_hFile != hFileNull; }

  // Bytes read: fewer than asked at the end of the file or when reading fails.
  virtual UINT Read(void* buffer, UINT count);
  // TRUE when every byte was written.
  virtual BOOL Write(const void* buffer, UINT count);
  // The new position, or -1 (position unchanged) for a bad origin or a position before the start.
  virtual LONGLONG Seek(LONGLONG offset, UINT from);
  // 0 when they cannot be read.
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual BOOL SetLength(ULONGLONG newLength);
  // Pushes written data to the disk, as the platform's flush does.
  virtual BOOL Flush();
  virtual void Close();

  void SeekToBegin() { Seek(0, begin); }
  // The length, or ULONGLONG(-1) when the seek fails.
  ULONGLONG SeekToEnd() { return static_cast<ULONGLONG>(Seek(0, end)); }
  // The resolved path of the open file; empty when closed.
  CString GetFilePath() const { return m_strFileName; }

  // FALSE, with the status untouched, when the path does not resolve, nothing is there or the
  // resolved path does not fit m_szFullName.
  static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);

  // The descriptor, hFileNull when closed. Callers read it; only the CFile changes it.
  int m_hFile = hFileNull;

 protected:
  CString m_strFileName;
};
