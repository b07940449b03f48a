#pragma once
// The process's table of open handles. A HANDLE is a number this table issued; it stands for one
// reference to a kernel object until CloseHandle. Numbers are never reused, so a stale handle
// fails cleanly instead of reaching a newer object. Safe from any thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/KernelObject.h"
#include "platform/core/ThreadSafety.h"
#include "platform/core/Types.h"

namespace plat {

class HandleTable {
 public:
  static HandleTable& Instance();

  HANDLE Insert(std::shared_ptr<KernelObject> object);

  // The object behind an open handle, or null.
  std::shared_ptr<KernelObject> Resolve(HANDLE handle);

  // The object behind an open handle if it is a T, else null.
  template <typename T>
  std::shared_ptr<T> ResolveAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(Resolve(handle));
  }

  BOOL Close(HANDLE handle);

 private:
  HandleTable() = default;
  template <typename T>
  friend union Immortal;

  Mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> m_objects GUARDED_BY(m_mutex);
  // Multiples of four well away from zero, as the platform's handles look; never -1.
  uintptr_t m_next GUARDED_BY(m_mutex) = 0x1000;
};

}  // namespace plat
