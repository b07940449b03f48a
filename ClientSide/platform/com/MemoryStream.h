#pragma once
// plat::MemoryStream: a growable stream of bytes in memory with one position, for saving an
// object's state and loading it again. Writing past the end grows it. Any thread may call it.
#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Persistence.h"
#include "platform/core/ThreadSafety.h"

namespace plat {

class MemoryStream : public ComObject<IStream> {
 public:
  MemoryStream() = default;

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override;
  HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* done) override;
  // STG_E_INVALIDFUNCTION for an unknown origin or a position before the start.
  HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override;

  std::vector<BYTE> Bytes() const;

 private:
  mutable Mutex m_mutex;
  // --- Guarded by m_mutex.
  std::vector<BYTE> m_bytes GUARDED_BY(m_mutex);
  size_t m_position GUARDED_BY(m_mutex) = 0;
};

}  // namespace plat
