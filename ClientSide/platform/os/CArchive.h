#pragma once
// Stores values into, or loads them from, a CFile (or a CMemFile) in the class library's binary
// form: little-endian numbers and length-prefixed strings, through a buffer of its own. Where the
// class library would throw (a load past the end, a store the file refuses), the archive leaves the
// value unchanged, sets HasFailed() and goes on; nothing is thrown. The archive does not own the
// file and never closes it. One thread uses an archive at a time.
#include <cstdint>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/os/CFile.h"

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };

  // The buffer is the caller's when given (and must hold bufferSize bytes), else the archive's
  // own of at least 128 bytes.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  // Closes the archive (writing out what a store still buffers).
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsStoring() const { return !m_loading; }
  BOOL IsLoading() const { return m_loading; }
  CFile* GetFile() const { return m_file; }
  // A load ran short, a store could not be written, or the archive was used after Close or in the
  // wrong direction.
  bool HasFailed() const { return m_failed; }

  // Bytes read; fewer than asked at the end of the file (a short raw read is no failure).
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // A store writes out its buffer; a load gives back what it buffered but has not handed out, so
  // the file's position is where the reader stopped.
  void Flush();
  // Flush, then let go of the file.
  void Close();

  // LONG is int and DWORD is unsigned int here, so these cover int, LONG, UINT and DWORD: 4 bytes.
  CArchive& operator<<(BYTE value);
  CArchive& operator<<(WORD value);
  CArchive& operator<<(int32_t value);
  CArchive& operator<<(uint32_t value);
  CArchive& operator<<(float value);
  CArchive& operator<<(double value);
  // A BYTE length below 0xFF, else 0xFF and a WORD length below 0xFFFE, else 0xFF, 0xFFFF and a
  // DWORD length; then the bytes.
  CArchive& operator<<(const CString& value);

  CArchive& operator>>(BYTE& value);
  CArchive& operator>>(WORD& value);
  CArchive& operator>>(int32_t& value);
  CArchive& operator>>(uint32_t& value);
  CArchive& operator>>(float& value);
  CArchive& operator>>(double& value);
  CArchive& operator>>(CString& value);

  // The class library stores these in one or two bytes; promoted to int they would silently take
  // four, so they are refused until something needs them.
  CArchive& operator<<(char) = delete;
  CArchive& operator<<(signed char) = delete;
  CArchive& operator<<(short) = delete;
  CArchive& operator<<(bool) = delete;

 private:
  template <typename T>
  void StoreLittleEndian(T value);
  template <typename T>
  bool LoadLittleEndian(T& value);
  // All `count` bytes or none (and the failure flag).
  bool ReadExact(void* buffer, UINT count);
  bool Usable(bool forLoading);
  void WriteOutBuffer();

  CFile* m_file;
  bool m_loading;
  bool m_failed = false;
  std::vector<BYTE> m_ownBuffer;
  BYTE* m_buffer;
  size_t m_capacity;
  // Storing: bytes waiting in the buffer. Loading: the bytes [m_cursor, m_limit) are unread.
  size_t m_cursor = 0;
  size_t m_limit = 0;
};
