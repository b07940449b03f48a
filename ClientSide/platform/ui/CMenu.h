#pragma once
// The class library's menu object: owns a menu it loaded (destroyed with the object) and hands out
// its popups as CMenu objects that it keeps (they own nothing). Used on one thread.
#include <map>
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/ui/Menus.h"

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);
  BOOL DestroyMenu();
  CMenu* GetSubMenu(int position);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  // See ::TrackPopupMenu.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  HMENU m_hMenu = nullptr;

 private:
  bool m_owned = false;
  std::map<HMENU, std::unique_ptr<CMenu>> m_popups;  // wrappers of this menu's popups
};
