/*
 * Keeps one process-wide table from module handle to the resource spans registered under it, and
 * answers lookups by module and id. Each Find function that takes a module passes a small selector
 * to the table, which runs it under the lock and returns a pointer into the module's own data, so
 * the result outlives the lock but not the registration. The same table holds the resource handle
 * behind the Afx functions, and LoadResourceString and LoadStringA both build on
 * FindResourceString.
 */
#include "platform/ui/Resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/core/Immortal.h"

namespace plat {

namespace {

struct RegisteredModule {
  HINSTANCE module;
  ModuleResources resources;
};

// Registration happens in static constructors and destructors of modules, in whatever order the
// loader runs them, so the table is built on first use and never destroyed.
class ModuleTable {
 public:
  BOOL Register(HINSTANCE module, const ModuleResources& resources) {
    // Checked before the lock is taken, so validating large tables does not hold up lookups on
    // other threads.
    if (!module || !IsWellFormedModule(resources)) return FALSE;
    std::lock_guard lock(m_mutex);
    // The check and the insertion share one lock, so two threads registering the same module
    // cannot both succeed.
    if (FindLocked(module)) return FALSE;
    m_modules.push_back({module, resources});
    return TRUE;
  }

  BOOL Unregister(HINSTANCE module) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_modules.begin(), m_modules.end(),
                           [module](const RegisteredModule& entry) { return entry.module == module; });
    if (it == m_modules.end()) return FALSE;
    // The rest keep their order, so when the first module leaves, the next oldest becomes the
    // instance handle.
    m_modules.erase(it);
    // Otherwise the resource handle would go on naming a module that is gone, and default lookups
    // would fail instead of falling back to the instance handle.
    if (m_resourceHandle == module) m_resourceHandle = nullptr;
    return TRUE;
  }

  // Runs `select` on the module's tables under the lock; its result must point into module data.
  template <typename Select>
  auto Query(HINSTANCE module, Select select) -> decltype(select(std::declval<const ModuleResources&>())) {
    // Held while `select` runs, so a selector must not call back into the table: the mutex is not
    // recursive.
    std::lock_guard lock(m_mutex);
    const RegisteredModule* entry = FindLocked(module);
    return entry ? select(entry->resources) : nullptr;
  }

  HINSTANCE InstanceHandle() {
    std::lock_guard lock(m_mutex);
    return m_modules.empty() ? nullptr : m_modules.front().module;
  }

  HINSTANCE ResourceHandle() {
    std::lock_guard lock(m_mutex);
    if (m_resourceHandle) return m_resourceHandle;
    return m_modules.empty() ? nullptr : m_modules.front().module;
  }

  void SetResourceHandle(HINSTANCE module) {
    std::lock_guard lock(m_mutex);
    // Stored as given, registered or not; lookups through an unregistered handle find nothing.
    m_resourceHandle = module;
  }

 private:
  // The result points into m_modules, which a later insertion or removal may move, so use it only
  // while the lock is held.
  const RegisteredModule* FindLocked(HINSTANCE module) const {
    for (const RegisteredModule& entry : m_modules)
      if (entry.module == module) return &entry;
    return nullptr;
  }

  std::mutex m_mutex;
  std::vector<RegisteredModule> m_modules;  // guarded by m_mutex; in registration order
  HINSTANCE m_resourceHandle = nullptr;     // guarded by m_mutex; null: the instance handle
};

ModuleTable& Table() {
  static Immortal<ModuleTable> table;
  return table.value;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

template <typename T>
const T* FindById(std::span<const T> table, UINT id) {
  for (const T& entry : table)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

HINSTANCE ModuleHandleOf(const void* address) {
  Dl_info info{};
  // dladdr signals failure with 0, the reverse of the usual C convention.
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

BOOL RegisterModuleResources(HINSTANCE module, const ModuleResources& resources) {
  return Table().Register(module, resources);
}

BOOL UnregisterModuleResources(HINSTANCE module) { return Table().Unregister(module); }

LPCSTR FindResourceString(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) -> LPCSTR {
    const StringResource* entry = FindById(r.strings, id);
    return entry ? entry->text : nullptr;
  });
}

const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) { return FindById(r.menus, id); });
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) { return FindById(r.dialogs, id); });
}

const CursorResource* FindCursorResource(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) { return FindById(r.cursors, id); });
}

const IconResource* FindIconResource(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) { return FindById(r.icons, id); });
}

const BitmapResource* FindBitmapResource(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) { return FindById(r.bitmaps, id); });
}

const AnimationClip* FindAnimationClip(HINSTANCE module, UINT id) {
  return Table().Query(module, [id](const ModuleResources& r) -> const AnimationClip* {
    const AnimationResource* entry = FindById(r.animations, id);
    return entry ? entry->clip : nullptr;
  });
}

const VersionInfo* FindVersionInfo(HINSTANCE module) {
  // Null here means either an unregistered module or one that has no version block.
  return Table().Query(module, [](const ModuleResources& r) { return r.version; });
}

LPCSTR FindVersionString(const VersionInfo& version, LPCSTR key) {
  if (!key) return nullptr;
  for (const VersionString& entry : version.strings)
    if (EqualsIgnoringCase(entry.key, key)) return entry.value;
  return nullptr;
}

BOOL LoadResourceString(UINT id, CString& out) {
  LPCSTR text = FindResourceString(AfxGetResourceHandle(), id);
  if (!text) return FALSE;
  // The copy is made after the lock is released, so the module must stay registered until it is
  // done.
  out = text;
  return TRUE;
}

}  // namespace plat

HINSTANCE AfxGetInstanceHandle() { return plat::Table().InstanceHandle(); }

HINSTANCE AfxGetResourceHandle() { return plat::Table().ResourceHandle(); }

void AfxSetResourceHandle(HINSTANCE module) { plat::Table().SetResourceHandle(module); }

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax < 1) return 0;
  LPCSTR text = plat::FindResourceString(module, id);
  if (!text) {
    buffer[0] = '\0';
    return 0;
  }
  size_t length = std::strlen(text);
  // A bufferMax of 5 leaves room for 4 bytes. For "abc" plus a two-byte character, the byte at
  // offset 4 is a continuation byte, so the cut steps back to 3 and only "abc" is copied.
  const size_t room = static_cast<size_t>(bufferMax) - 1;
  if (length > room) {
    // Cut before the character that does not fit whole rather than inside it.
    length = room;
    while (length > 0 && plat::IsUtf8Continuation(text[length])) --length;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}
