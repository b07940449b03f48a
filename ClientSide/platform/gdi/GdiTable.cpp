/*
 * Maps handle numbers to shared objects under one mutex and decides when the table gives up its
 * reference. Exchange and Release keep a selection count per entry, and Delete reads it to erase
 * at once, refuse, or mark the entry for later. Every removal goes through EraseLocked under the
 * lock and then Retire after it, so wrapper cleanup and destructors run with the mutex free.
 */
#include "platform/gdi/GdiTable.h"

#include "platform/gdi/TemporaryWrappers.h"

namespace plat {

GdiTable& GdiTable::Instance() {
  static Immortal<GdiTable> instance;
  return instance.value;
}

void* GdiTable::Insert(std::shared_ptr<GdiObject> object, GdiLifetime lifetime) {
  // A failed creation passes straight through: a null from FontObject::Create becomes a null
  // HFONT.
  if (!object) return nullptr;
  MutexLock lock(m_mutex);
  uintptr_t value = m_next;
  m_next += 4;
  m_entries.emplace(value, Entry{std::move(object), lifetime, 0, false});
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<GdiObject> GdiTable::Resolve(const void* handle) {
  MutexLock lock(m_mutex);
  auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
  return it == m_entries.end() ? nullptr : it->second.object;
}

bool GdiTable::Exchange(const void* incoming, const void* outgoing) {
  std::shared_ptr<GdiObject> retired;
  {
    MutexLock lock(m_mutex);
    auto in = m_entries.find(reinterpret_cast<uintptr_t>(incoming));
    if (in == m_entries.end()) return false;
    // Reselecting the same object must succeed before the bitmap test, which would otherwise
    // refuse it because its own selection already counts.
    if (incoming == outgoing) return true;
    // A bitmap's pixels belong to one DC at a time; the stock bitmap is every new DC's.
    Entry& entry = in->second;
    if (entry.object->Kind() == GdiKind::Bitmap && entry.lifetime == GdiLifetime::Owned &&
        entry.selections > 0)
      return false;
    ++entry.selections;
    auto out = m_entries.find(reinterpret_cast<uintptr_t>(outgoing));
    if (out != m_entries.end() && --out->second.selections == 0 && out->second.deletePending)
      retired = EraseLocked(out);
  }
  if (retired) Retire(outgoing, std::move(retired));
  return true;
}

void GdiTable::Release(const void* handle) {
  std::shared_ptr<GdiObject> retired;
  {
    MutexLock lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_entries.end()) return;
    // Stock entries can reach zero here but stay, since Delete never marks them pending.
    if (--it->second.selections == 0 && it->second.deletePending) retired = EraseLocked(it);
  }
  if (retired) Retire(handle, std::move(retired));
}

BOOL GdiTable::Delete(const void* handle) {
  std::shared_ptr<GdiObject> retired;
  {
    MutexLock lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_entries.end()) return FALSE;
    Entry& entry = it->second;
    if (entry.object->Kind() == GdiKind::DeviceContext) return FALSE;
    if (entry.lifetime == GdiLifetime::Stock) return TRUE;
    if (entry.selections > 0) {
      if (entry.object->Kind() == GdiKind::Bitmap) return FALSE;
      // The handle still resolves while pending. A pen selected by two DCs goes from 2 to 1 on the
      // first release and is erased on the second.
      entry.deletePending = true;
      return TRUE;
    }
    retired = EraseLocked(it);
  }
  Retire(handle, std::move(retired));
  return TRUE;
}

bool GdiTable::RemoveDeviceContext(const void* handle) {
  std::shared_ptr<GdiObject> retired;
  {
    MutexLock lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_entries.end() || it->second.object->Kind() != GdiKind::DeviceContext) return false;
    retired = EraseLocked(it);
  }
  Retire(handle, std::move(retired));
  return true;
}

std::shared_ptr<GdiObject> GdiTable::EraseLocked(
    std::unordered_map<uintptr_t, Entry>::iterator it) {
  // Moved out first, because erasing the entry could otherwise run the destructor under the lock.
  std::shared_ptr<GdiObject> object = std::move(it->second.object);
  m_entries.erase(it);
  return object;
}

void GdiTable::Retire(const void* handle, std::shared_ptr<GdiObject> object) {
  ForgetWrappers(handle);
  // Drops only the table's reference; a caller still holding a pointer from Resolve keeps the
  // object alive.
  object.reset();
}

}  // namespace plat
