#pragma once
// A small reader and writer of one file by path, with byte-by-byte line reading for settings
// files. The object owns its descriptor and closes it when destroyed; one thread uses it.
// Failures are answered with 0 or -1, and the errno of the last failed open, read, write or seek
// is kept for GetLastError.
#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CFileEx {
 public:
  enum OpenMode : UINT {
    modeCreateAlways = 1,  // made, or emptied when it exists
    modeOpenExisting = 4,
  };

  CFileEx();
  virtual ~CFileEx();
  CFileEx(const CFileEx&) = delete;
  CFileEx& operator=(const CFileEx&) = delete;

  // For reading and writing both, and only a regular file; any other mode fails. A file already
  // open is closed first.
  BOOL Open(const CString& strFileName, UINT nMode);
  BOOL Open(const char* pszFileName, UINT nMode);
  void Close();

  // Bytes read or written; 0 when closed. A read that finds no more bytes sets the end-of-file
  // flag, which every read and write clears first.
  DWORD Read(void* pBuffer, DWORD nCount);
  DWORD Write(const void* pBuffer, DWORD nCount);
  DWORD ReadChar(char& c);
  // One line without its CR and LF (a Ctrl-Z ends a line too), at most nSize - 1 characters and a
  // NUL; the rest of a longer line is the next line. Returns the characters stored plus 1, or 0
  // when there is no room even for the NUL.
  int ReadLine(char* pBuffer, int nSize);
  BOOL IsEOF() const { return m_bEOF; }

  // The new position from the start of the file, or -1 (when closed or on failure).
  LONG Seek(LONG nOffset);
  LONG GetPosition() const;
  DWORD GetLastError() const { return m_dwLastError; }

 protected:
  static constexpr int hFileNull = -1;

  int m_hFile;  // the descriptor; hFileNull when closed
  CString m_strFileName;
  BOOL m_bEOF;
  DWORD m_dwLastError;
};
