/*
 * Reads and writes move one shared position over a byte vector, under one lock. The position may
 * lie past the end: a read there yields zero bytes, and a write fills the gap.
 */
#include "platform/com/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "platform/com/AutomationErrors.h"

namespace plat {

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* done) {
  if (!buffer && size) return E_POINTER;
  MutexLock lock(m_mutex);
  const size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
  // A short read still answers S_OK, so callers compare done with size: with 10 bytes, position 8
  // and size 5, count is 2.
  const size_t count = std::min<size_t>(size, available);
  if (count) std::memcpy(buffer, m_bytes.data() + m_position, count);
  m_position += count;
  if (done) *done = static_cast<ULONG>(count);
  return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG size, ULONG* done) {
  if (!buffer && size) return E_POINTER;
  MutexLock lock(m_mutex);
  // resize zero-fills any gap: 4 bytes, position 6 and size 2 give 8 bytes, with bytes 4 and 5
  // zero.
  if (m_position + size > m_bytes.size()) m_bytes.resize(m_position + size);
  if (size) std::memcpy(m_bytes.data() + m_position, buffer, size);
  m_position += size;
  if (done) *done = size;
  return S_OK;
}

HRESULT MemoryStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* position) {
  MutexLock lock(m_mutex);
  LONGLONG base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
    case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_bytes.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  if (base + move < 0) return STG_E_INVALIDFUNCTION;
  m_position = static_cast<size_t>(base + move);
  if (position) *position = m_position;
  return S_OK;
}

std::vector<BYTE> MemoryStream::Bytes() const {
  MutexLock lock(m_mutex);
  return m_bytes;
}

}  // namespace plat
