/*
 * Gives each thread its own class-library wrapper for a handle, so repeated lookups on one thread
 * return the same pointer. TemporaryDC and TemporaryGdiObject search a map by handle and thread,
 * and on a miss build a wrapper of the kind the handle table reports. Wrappers go when
 * ForgetWrappers drops a handle for every thread or when their own thread ends; both paths clear
 * the handle inside before freeing the wrapper.
 */
#include "platform/gdi/TemporaryWrappers.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Immortal.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPalette.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTable.h"

namespace plat {
namespace {

// A wrapper that is freed must not delete the handle it stood for: it never owned it.
void Disown(CObject& wrapper) {
  if (auto* dc = dynamic_cast<CDC*>(&wrapper)) {
    // Both fields are cleared because MakeWrapper points both at the same DC.
    dc->m_hDC = nullptr;
    dc->m_hAttribDC = nullptr;
  } else if (auto* object = dynamic_cast<CGdiObject*>(&wrapper)) {
    object->m_hObject = nullptr;
  }
}

// Returns null when the table no longer knows the handle, so no wrapper is made for a stale one.
std::unique_ptr<CObject> MakeWrapper(const void* handle) {
  std::shared_ptr<GdiObject> object = GdiTable::Instance().Resolve(handle);
  if (!object) return nullptr;
  std::unique_ptr<CGdiObject> wrapper;
  switch (object->Kind()) {
    // A DC wrapper has two handle fields instead of m_hObject, so this case returns early; the
    // other kinds share the assignment after the switch.
    case GdiKind::DeviceContext: {
      auto dc = std::make_unique<CDC>();
      dc->m_hDC = dc->m_hAttribDC = static_cast<HDC>(const_cast<void*>(handle));
      return dc;
    }
    case GdiKind::Bitmap:
      wrapper = std::make_unique<CBitmap>();
      break;
    case GdiKind::Pen:
      wrapper = std::make_unique<CPen>();
      break;
    case GdiKind::Brush:
      wrapper = std::make_unique<CBrush>();
      break;
    case GdiKind::Font:
      wrapper = std::make_unique<CFont>();
      break;
    case GdiKind::Palette:
      wrapper = std::make_unique<CPalette>();
      break;
  }
  wrapper->m_hObject = const_cast<void*>(handle);
  return wrapper;
}

class WrapperMap {
 public:
  static WrapperMap& Instance() {
    static Immortal<WrapperMap> instance;
    return instance.value;
  }

  // The map keeps ownership of the result; the caller gets a plain pointer that dies with the
  // map's entry.
  CObject* Find(const void* handle) {
    const std::thread::id thread = std::this_thread::get_id();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_wrappers.find(reinterpret_cast<uintptr_t>(handle));
      if (it != m_wrappers.end()) {
        auto mine = it->second.find(thread);
        if (mine != it->second.end()) return mine->second.get();
      }
    }
    // Built with the map unlocked, since MakeWrapper calls into the handle table, which has a
    // mutex of its own. No other thread can fill this slot meanwhile, because the inner key is the
    // calling thread.
    std::unique_ptr<CObject> made = MakeWrapper(handle);
    if (!made) return nullptr;
    CObject* wrapper = made.get();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wrappers[reinterpret_cast<uintptr_t>(handle)][thread] = std::move(made);
    return wrapper;
  }

  void Forget(const void* handle) {
    // Declared outside the locked block so that the wrappers are disowned and destroyed only after
    // the mutex is released.
    std::map<std::thread::id, std::unique_ptr<CObject>> gone;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_wrappers.find(reinterpret_cast<uintptr_t>(handle));
      if (it == m_wrappers.end()) return;
      gone = std::move(it->second);
      m_wrappers.erase(it);
    }
    for (auto& [thread, wrapper] : gone) Disown(*wrapper);
  }

  void ForgetThread(std::thread::id thread) {
    std::vector<std::unique_ptr<CObject>> gone;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (auto it = m_wrappers.begin(); it != m_wrappers.end();) {
        auto mine = it->second.find(thread);
        if (mine != it->second.end()) {
          gone.push_back(std::move(mine->second));
          it->second.erase(mine);
        }
        // A handle whose last wrapper was just taken out loses its outer entry too, so empty inner
        // maps do not pile up.
        it = it->second.empty() ? m_wrappers.erase(it) : std::next(it);
      }
    }
    for (auto& wrapper : gone) Disown(*wrapper);
  }

 private:
  WrapperMap() = default;
  friend union plat::Immortal<WrapperMap>;

  std::mutex m_mutex;
  // --- Guarded by m_mutex: by handle, then by the thread the wrapper belongs to.
  std::unordered_map<uintptr_t, std::map<std::thread::id, std::unique_ptr<CObject>>> m_wrappers;
};

// Frees a thread's wrappers when the thread ends.
struct ThreadWrappers {
  ~ThreadWrappers() { WrapperMap::Instance().ForgetThread(std::this_thread::get_id()); }
};

CObject* FindForThisThread(const void* handle) {
  if (!handle) return nullptr;
  // Constructed when a thread first gets here with a non-null handle; its destructor then runs at
  // that thread's end.
  thread_local ThreadWrappers cleanup;
  (void)cleanup;
  return WrapperMap::Instance().Find(handle);
}

}  // namespace

// The cast gives null when the handle stands for something other than a DC; a pen's handle still
// gets a CPen wrapper, which stays in the map.
CDC* TemporaryDC(HDC dc) { return dynamic_cast<CDC*>(FindForThisThread(dc)); }

CGdiObject* TemporaryGdiObject(HGDIOBJ object) {
  return dynamic_cast<CGdiObject*>(FindForThisThread(object));
}

void ForgetWrappers(const void* handle) { WrapperMap::Instance().Forget(handle); }

}  // namespace plat
