/*
 * Maps issued handle numbers to shared references on kernel objects, under one mutex. Waiting and
 * closing both look the number up here, but neither blocks on an object nor destroys one while the
 * table is locked.
 */
#include "platform/core/HandleTable.h"

#include "platform/core/Handles.h"
#include "platform/core/Immortal.h"

namespace plat {

HandleTable& HandleTable::Instance() {
  static Immortal<HandleTable> instance;
  return instance.value;
}

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
  MutexLock lock(m_mutex);
  uintptr_t value = m_next;
  // Advancing under the lock keeps numbers unique: 0x1000 first, then 0x1004.
  m_next += 4;
  m_objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Resolve(HANDLE handle) {
  MutexLock lock(m_mutex);
  auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
  // The copy is made under the lock, so a concurrent Close cannot destroy the object first.
  return it == m_objects.end() ? nullptr : it->second;
}

BOOL HandleTable::Close(HANDLE handle) {
  std::shared_ptr<KernelObject> closed;
  {
    MutexLock lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_objects.end()) return FALSE;
    closed = std::move(it->second);
    m_objects.erase(it);
  }
  // The object may die here, with the table unlocked: a finished thread's object joins its
  // thread on the way out.
  closed.reset();
  return TRUE;
}

}  // namespace plat

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  // This reference keeps the object alive through the wait even if its handle is closed meanwhile.
  std::shared_ptr<plat::KernelObject> object = plat::HandleTable::Instance().Resolve(handle);
  return object ? object->Wait(ms) : WAIT_FAILED;
}

BOOL CloseHandle(HANDLE handle) { return plat::HandleTable::Instance().Close(handle); }
