#pragma once
// A file in memory with CFile's interface, so a CArchive can store into it or load from it.
// Buffers the file allocates come from malloc; a buffer the caller attaches stays the caller's and
// is never reallocated or freed here: growing past it moves the contents into a buffer of the
// file's own. Detach hands over whichever buffer the file holds; one the file allocated is then
// the caller's to release with free(). One thread uses a CMemFile at a time.
#include <cstddef>

#include "platform/os/CFile.h"

class CMemFile : public CFile {
 public:
  // An empty file whose buffer grows in steps of growBytes.
  explicit CMemFile(UINT growBytes = 1024);
  // Attach(buffer, size, growBytes) on a new file.
  CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
  ~CMemFile() override;

  // With growBytes 0 the buffer holds a file of exactly size bytes that can be read and
  // overwritten but not made longer; otherwise the file starts empty, uses the buffer as its
  // first size bytes of room and grows in steps of growBytes. What the file held before is dropped.
  void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
  // The buffer (null when nothing was ever written); the file is empty afterwards.
  BYTE* Detach();

  // A memory file has no name to open.
  BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  BOOL IsOpen() const override { return TRUE; }
  UINT Read(void* buffer, UINT count) override;
  // FALSE, writing nothing, when the file cannot grow far enough (a fixed buffer, or past 4 GB).
  BOOL Write(const void* buffer, UINT count) override;
  // Positions past the end are allowed; a write there fills the gap with zeros.
  LONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_position; }
  ULONGLONG GetLength() const override { return m_size; }
  BOOL SetLength(ULONGLONG newLength) override;
  BOOL Flush() override { return TRUE; }
  // Frees a buffer the file allocated and leaves the file empty.
  void Close() override;

 private:
  // Room for at least `needed` bytes, zero-filled between the old size and `needed`.
  bool Reserve(size_t needed);
  void Release();

  UINT m_growBytes;
  BYTE* m_buffer = nullptr;
  bool m_ownsBuffer = false;  // m_buffer came from malloc here
  size_t m_capacity = 0;
  size_t m_size = 0;
  size_t m_position = 0;
};
