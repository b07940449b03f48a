/*
 * Hands out cursor handles and tracks the current one. Loading turns a numeric id into a table
 * entry that pairs it with a fixed shape, and the handle encodes the entry's index. Setting a
 * cursor looks the handle up, records it in the window system's shared input state, then passes
 * just the shape to the presenter. The table and the input state have separate locks, and neither
 * is held while the other is taken.
 */
#include "platform/ui/Cursor.h"

#include <mutex>
#include <vector>

#include "platform/core/Immortal.h"
#include "platform/display/Presenter.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

struct SystemShape {
  WORD id;
  CursorShape shape;
};
constexpr SystemShape kSystemShapes[] = {{32512, CursorShape::Arrow},  {32649, CursorShape::Hand},
                                         {32642, CursorShape::SizeNWSE}, {32643, CursorShape::SizeNESW},
                                         {32644, CursorShape::SizeWE},   {32645, CursorShape::SizeNS}};
constexpr uintptr_t kFirstHandle = 0x20010;

struct CursorObject {
  HINSTANCE module = nullptr;  // null for the system's cursors
  UINT id = 0;
  CursorShape shape = CursorShape::Arrow;
};

class CursorTable {
 public:
  static CursorTable& Instance() {
    static Immortal<CursorTable> instance;
    return instance.value;
  }

  // The handle of the cursor, made once per module and id.
  HCURSOR Add(const CursorObject& cursor) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_cursors.size(); ++i)
      if (m_cursors[i].module == cursor.module && m_cursors[i].id == cursor.id) return HandleOf(i);
    m_cursors.push_back(cursor);
    return HandleOf(m_cursors.size() - 1);
  }

  bool Get(HCURSOR cursor, CursorObject& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    // The lower bound comes first because the unsigned subtraction would wrap for smaller values.
    // With three entries, 0x20018 gives 8 / 4 = index 2, 0x2001A fails the remainder test, and
    // 0x2001C gives 3, past the end.
    if (value < kFirstHandle || (value - kFirstHandle) % 4 != 0) return false;
    size_t index = (value - kFirstHandle) / 4;
    if (index >= m_cursors.size()) return false;
    out = m_cursors[index];
    return true;
  }

 private:
  CursorTable() = default;
  friend union plat::Immortal<CursorTable>;

  static HCURSOR HandleOf(size_t index) { return reinterpret_cast<HCURSOR>(kFirstHandle + index * 4); }

  std::mutex m_mutex;
  std::vector<CursorObject> m_cursors;  // guarded by m_mutex; never shrinks, so handles stay valid
};

HCURSOR SystemCursor(WORD id) {
  for (const SystemShape& system : kSystemShapes)
    if (system.id == id) return CursorTable::Instance().Add(CursorObject{nullptr, id, system.shape});
  return nullptr;
}

// The resource only has to be found; its picture is not used, and the cursor shows as the hand.
HCURSOR ModuleCursor(HINSTANCE module, WORD id) {
  if (!FindCursorResource(module, id)) return nullptr;
  return CursorTable::Instance().Add(CursorObject{module, id, CursorShape::Hand});
}

}  // namespace
}  // namespace plat

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  return instance ? plat::ModuleCursor(instance, id) : plat::SystemCursor(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  plat::CursorObject object;
  bool known = cursor && plat::CursorTable::Instance().Get(cursor, object);
  // A handle the table did not issue changes nothing, and the caller gets the current cursor.
  if (cursor && !known) return GetCursor();
  HCURSOR previous = nullptr;
  {
    auto& system = plat::WindowSystem::Instance();
    auto lock = system.Lock();
    previous = system.Input().cursor;
    system.Input().cursor = cursor;
  }
  // Runs once the block above has released the window system's lock; an unchanged handle needs no
  // call.
  if (known && cursor != previous) plat::WindowPresenter().SetCursor(object.shape);
  return previous;
}

HCURSOR GetCursor() {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  return system.Input().cursor;
}
