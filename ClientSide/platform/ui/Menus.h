#pragma once
// Live menus: built from a module's menu templates (LoadMenu), changed by id or by position
// (CheckMenuItem, EnableMenuItem), and shown with TrackPopupMenu (PopupMenu.h). A popup's handle
// stays valid while the menu it belongs to lives; DestroyMenu ends a menu with its popups. The
// menu table is process-wide and safe from any thread.
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/MenuTemplate.h"

constexpr UINT MF_BYCOMMAND = 0x0000u;
constexpr UINT MF_ENABLED = 0x0000u;
constexpr UINT MF_UNCHECKED = 0x0000u;
constexpr UINT MF_BYPOSITION = 0x0400u;

// The menu bar level of the module's menu `name` (an id as MAKEINTRESOURCE gives it); null for
// an unknown menu or a name that is text.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE instance, LPCSTR name) { return LoadMenuA(instance, name); }
// FALSE for a handle that is no menu or is a popup of another menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// Null when the item there is no popup.
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// 0 for separators, (UINT)-1 for popups and bad positions.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags, or (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both give the item's previous MF_CHECKED (or MF_GRAYED | MF_DISABLED) bits, or (DWORD)-1 when
// there is no such item. By command, the first item with that id in the menu or its popups.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's text into `buffer` (with its '&' and "\t" parts), as GetWindowText copies.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags);

namespace plat {

// A copy of a menu as it stands, for showing it: popups come along as nested copies.
struct MenuView {
  struct Item {
    CString text;
    UINT id = 0;
    UINT flags = 0;
    std::shared_ptr<MenuView> popup;
  };
  std::vector<Item> items;
};

// Null for a bad handle.
std::shared_ptr<MenuView> ViewOfMenu(HMENU menu);

}  // namespace plat
