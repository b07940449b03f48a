/*
 * Keeps the live menus in one process-wide table that maps handles to menus, guarded by a single
 * mutex. The public functions take the mutex and then work through the helpers ending in Locked,
 * which expect it held; the mutex is not recursive, so a helper must not call a public function. A
 * popup is a table entry of its own, tied to its parent by the handle in the parent's item. Code
 * that shows a menu gets a nested copy from ViewOfMenu and needs no lock to read it.
 */
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/Immortal.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/Resources.h"

namespace plat {
namespace {

struct MenuItem {
  CString text;
  UINT id = 0;
  UINT flags = 0;
  HMENU popup = nullptr;  // owned by the menu the item is in
};

struct Menu {
  std::vector<MenuItem> items;
  // Set for popups built inside another menu; DestroyMenu refuses these, since the parent's item
  // would keep a handle to nothing.
  bool isPopupOfAnother = false;
};

struct MenuTable {
  std::mutex mutex;
  // --- Guarded by mutex.
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // Handles are counted up in steps of 0x10 and not taken from addresses, so the handle of a
  // destroyed menu is not given to a later one.
  uintptr_t next = 0x10000;
};

MenuTable& Table() {
  static Immortal<MenuTable> table;
  return table.value;
}

Menu* FindLocked(HMENU handle) {
  auto found = Table().menus.find(handle);
  return found == Table().menus.end() ? nullptr : found->second.get();
}

HMENU BuildLocked(std::span<const MenuItemTemplate> items, bool popup) {
  MenuTable& table = Table();
  // The handle is taken before the popups are built, so a bar with one popup gets 0x10000 and the
  // popup 0x10010.
  HMENU handle = reinterpret_cast<HMENU>(table.next);
  table.next += 0x10;
  auto menu = std::make_unique<Menu>();
  menu->isPopupOfAnother = popup;
  for (const MenuItemTemplate& item : items) {
    MenuItem built{CString(item.text ? item.text : ""), item.id, item.flags, nullptr};
    if (item.IsPopup()) built.popup = BuildLocked(item.Children(), true);
    menu->items.push_back(built);
  }
  table.menus.emplace(handle, std::move(menu));
  return handle;
}

void DestroyLocked(HMENU handle) {
  Menu* menu = FindLocked(handle);
  if (!menu) return;
  // Popups go first, because erasing this menu frees the item list that holds their handles.
  // Erasing other map entries leaves `menu` valid.
  for (const MenuItem& item : menu->items)
    if (item.popup) DestroyLocked(item.popup);
  Table().menus.erase(handle);
}

// The item `item` names: by position in `handle`, or by command in it and its popups.
MenuItem* LocateLocked(HMENU handle, UINT item, UINT flags) {
  Menu* menu = FindLocked(handle);
  if (!menu) return nullptr;
  // A position counts only in this menu and does not reach into popups.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  // By command the search goes depth first in item order. Popups and separators are passed over as
  // matches, so their id of 0 cannot be mistaken for a command. The pointer returned is good only
  // while the mutex is held.
  for (MenuItem& entry : menu->items) {
    if (!entry.popup && !(entry.flags & MF_SEPARATOR) && entry.id == item) return &entry;
    if (entry.popup)
      if (MenuItem* inner = LocateLocked(entry.popup, item, flags)) return inner;
  }
  return nullptr;
}

std::shared_ptr<MenuView> ViewLocked(HMENU handle) {
  Menu* menu = FindLocked(handle);
  if (!menu) return nullptr;
  auto view = std::make_shared<MenuView>();
  for (const MenuItem& item : menu->items)
    view->items.push_back({item.text, item.id, item.flags, item.popup ? ViewLocked(item.popup) : nullptr});
  return view;
}

}  // namespace

std::shared_ptr<MenuView> ViewOfMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  return ViewLocked(menu);
}

}  // namespace plat

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  // An id travels in the pointer value itself, so `name` must not be read as text here.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const plat::MenuTemplate* menu =
      plat::FindMenuTemplate(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
  if (!menu) return nullptr;
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  // Each load builds a fresh menu, so checking an item in one leaves other loads of the same
  // template alone.
  return plat::BuildLocked(menu->items, false);
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::Menu* found = plat::FindLocked(menu);
  if (!found || found->isPopupOfAnother) return FALSE;
  plat::DestroyLocked(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  return plat::FindLocked(menu) ? TRUE : FALSE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::MenuItem* item = position < 0 ? nullptr : plat::LocateLocked(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return item ? item->popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::Menu* found = plat::FindLocked(menu);
  return found ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::MenuItem* item = position < 0 ? nullptr : plat::LocateLocked(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // Popups are sorted out before the id is read, as their stored id of 0 would look like a
  // separator's.
  if (!item || item->popup) return static_cast<UINT>(-1);
  return (item->flags & MF_SEPARATOR) ? 0 : item->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::MenuItem* found = plat::LocateLocked(menu, item, flags);
  // The failure value has all bits set, so a caller must compare with it before testing single
  // flags.
  return found ? found->flags : static_cast<UINT>(-1);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  // `check` carries both the way to look up and the new state: MF_BYPOSITION | MF_CHECKED finds by
  // position and sets the mark. MF_UNCHECKED is 0, so leaving MF_CHECKED out clears it.
  plat::MenuItem* found = plat::LocateLocked(menu, item, check);
  if (!found) return static_cast<DWORD>(-1);
  DWORD previous = found->flags & MF_CHECKED;
  found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::MenuItem* found = plat::LocateLocked(menu, item, enable);
  if (!found) return static_cast<BOOL>(-1);
  BOOL previous = static_cast<BOOL>(found->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together: an item with MF_DISABLED given MF_GRAYED ends with MF_GRAYED
  // alone, and MF_ENABLED, being 0, clears both.
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags) {
  std::lock_guard<std::mutex> lock(plat::Table().mutex);
  plat::MenuItem* found = plat::LocateLocked(menu, item, flags);
  if (!found) return 0;
  // Without a usable buffer the full length is returned, not counting the terminator, so a caller
  // can size its buffer first.
  if (!buffer || bufferMax < 1) return found->text.GetLength();
  // One byte is kept for the terminator: "Play" into a buffer of 3 gives "Pl" and returns 2.
  int length = std::min(found->text.GetLength(), bufferMax - 1);
  std::memcpy(buffer, static_cast<LPCSTR>(found->text), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}
