/*
 * Keeps the file's bytes in one block, either attached or allocated here, with m_size never above
 * m_capacity while m_position may lie past both. Write and SetLength go through Reserve, the one
 * place where the block grows and gaps are zeroed. m_ownsBuffer decides whether Release frees the
 * block.
 */
#include "platform/os/CMemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Lengths and positions travel as 32-bit values in the class library's memory files.
constexpr size_t kMaxSize = 0xFFFFFFFFu;

}  // namespace

CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_growBytes(growBytes) {
  Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile() { Release(); }

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
  Release();
  m_buffer = buffer;
  m_capacity = buffer ? size : 0;
  m_growBytes = growBytes;
  // A 100-byte buffer gives a file of length 100 when growBytes is 0, and otherwise an empty file
  // with room for 100.
  m_size = growBytes == 0 ? m_capacity : 0;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_buffer;
  m_buffer = nullptr;
  m_ownsBuffer = false;
  m_capacity = m_size = m_position = 0;
  return buffer;
}

void CMemFile::Release() {
  if (m_ownsBuffer) std::free(m_buffer);
  // Detach clears the freed pointer but keeps m_growBytes, so a growing file can be written again
  // after Close.
  Detach();
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* error) {
  if (error) error->m_cause = CFileException::invalidFile;
  return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Tested first because the unsigned subtraction below would wrap for a position past the end.
  if (m_position >= m_size) return 0;
  size_t n = std::min<size_t>(count, m_size - m_position);
  std::memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  return static_cast<UINT>(n);
}

BOOL CMemFile::Write(const void* buffer, UINT count) {
  // Writing nothing past the end must not lengthen the file, so it leaves before Reserve.
  if (count == 0) return TRUE;
  size_t end = m_position + count;
  if (end > kMaxSize || !Reserve(end)) return FALSE;
  std::memcpy(m_buffer + m_position, buffer, count);
  m_position = end;
  m_size = std::max(m_size, end);
  return TRUE;
}

LONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == begin     ? 0
                  : from == current ? static_cast<LONGLONG>(m_position)
                  : from == end     ? static_cast<LONGLONG>(m_size)
                                    : -1;
  if (base < 0) return -1;
  // Compared before adding, so a huge offset cannot overflow.
  if (offset < -base || offset > static_cast<LONGLONG>(kMaxSize) - base) return -1;
  m_position = static_cast<size_t>(base + offset);
  return static_cast<LONGLONG>(m_position);
}

// Shortening keeps the block; lengthening again zeroes the bytes that return, so old contents do
// not reappear.
BOOL CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > kMaxSize || !Reserve(static_cast<size_t>(newLength))) return FALSE;
  m_size = static_cast<size_t>(newLength);
  m_position = std::min(m_position, m_size);
  return TRUE;
}

void CMemFile::Close() { Release(); }

bool CMemFile::Reserve(size_t needed) {
  if (needed > m_capacity) {
    if (m_growBytes == 0) return false;
    // Rounds up to whole steps: 1500 bytes in steps of 1024 take 2 steps, 2048 bytes.
    size_t steps = (needed + m_growBytes - 1) / m_growBytes;
    size_t capacity = std::min(steps * m_growBytes, kMaxSize);
    BYTE* grown = m_ownsBuffer ? static_cast<BYTE*>(std::realloc(m_buffer, capacity))
                               : static_cast<BYTE*>(std::malloc(capacity));
    // A failed realloc leaves the old block valid, so m_buffer is replaced only after this test.
    if (!grown) return false;
    if (!m_ownsBuffer && m_size > 0) std::memcpy(grown, m_buffer, m_size);
    m_buffer = grown;
    m_ownsBuffer = true;
    m_capacity = capacity;
  }
  // A gap left by seeking past the end, or by making the file longer, reads as zeros.
  if (needed > m_size) std::memset(m_buffer + m_size, 0, needed - m_size);
  return true;
}
