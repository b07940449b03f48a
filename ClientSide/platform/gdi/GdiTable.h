#pragma once
// The process's table of drawing handles (DCs, bitmaps, pens, brushes, fonts, palettes). A handle
// is a number the table issued and never issues again, so a stale handle finds nothing instead
// of a newer object. The table also counts how many DCs have each object selected, which decides
// what DeleteObject may do. Safe from any thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/Immortal.h"
#include "platform/core/ThreadSafety.h"
#include "platform/gdi/GdiObject.h"

namespace plat {

enum class GdiLifetime { Owned, Stock };

class GdiTable {
 public:
  static GdiTable& Instance();

  // Stock objects live for the whole process: deleting one does nothing.
  void* Insert(std::shared_ptr<GdiObject> object, GdiLifetime lifetime = GdiLifetime::Owned);

  std::shared_ptr<GdiObject> Resolve(const void* handle);
  // The object if the handle stands for a T, else null.
  template <typename T>
  std::shared_ptr<T> ResolveAs(const void* handle) {
    std::shared_ptr<GdiObject> object = Resolve(handle);
    if (!object || object->Kind() != T::kKind) return nullptr;
    return std::static_pointer_cast<T>(object);
  }

  // One DC selects `incoming` in place of `outgoing` (null: nothing was selected). False, and
  // nothing changes, when `incoming` is gone or is a bitmap that another DC has selected.
  bool Exchange(const void* incoming, const void* outgoing);
  // A DC that had `handle` selected lets it go; an object deleted meanwhile goes now.
  void Release(const void* handle);

  // FALSE for an unknown handle, a DC and a selected bitmap; TRUE for a stock object (which
  // stays) and for a selected pen, brush, font or palette, which goes when it is deselected.
  BOOL Delete(const void* handle);
  // Takes a DC out of the table; the caller then releases what it had selected.
  bool RemoveDeviceContext(const void* handle);

 private:
  GdiTable() = default;
  template <typename T>
  friend union Immortal;

  struct Entry {
    std::shared_ptr<GdiObject> object;
    GdiLifetime lifetime = GdiLifetime::Owned;
    int selections = 0;          // DCs that have the object selected
    bool deletePending = false;  // DeleteObject came while it was selected
  };

  // Erases an entry; the object and its class-library wrappers go after the table is unlocked.
  std::shared_ptr<GdiObject> EraseLocked(std::unordered_map<uintptr_t, Entry>::iterator it) REQUIRES(m_mutex);
  static void Retire(const void* handle, std::shared_ptr<GdiObject> object);

  Mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  std::unordered_map<uintptr_t, Entry> m_entries GUARDED_BY(m_mutex);
  // Multiples of four in a range of their own, so a kernel or window handle passed by mistake is
  // unlikely to name a drawing object.
  uintptr_t m_next GUARDED_BY(m_mutex) = 0x10000000;
};

}  // namespace plat
