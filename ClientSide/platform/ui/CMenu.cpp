/*
 * Wraps a menu handle and forwards calls to the menu functions. Only a menu from LoadMenu is
 * owned; popup wrappers borrow their handles from it.
 */
#include "platform/ui/CMenu.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(UINT id) {
  // A loaded menu must be destroyed before another is loaded, or its handle would be lost.
  if (m_hMenu) return FALSE;
  m_hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
  m_owned = m_hMenu != nullptr;
  return m_hMenu ? TRUE : FALSE;
}

BOOL CMenu::DestroyMenu() {
  // The wrappers go with the menu, so pointers obtained from GetSubMenu are invalid after this.
  m_popups.clear();
  if (!m_hMenu) return FALSE;
  BOOL destroyed = m_owned ? ::DestroyMenu(m_hMenu) : TRUE;
  m_hMenu = nullptr;
  m_owned = false;
  return destroyed;
}

CMenu* CMenu::GetSubMenu(int position) {
  HMENU popup = ::GetSubMenu(m_hMenu, position);
  if (!popup) return nullptr;
  // The lookup adds an empty slot for a new popup; later calls return the same pointer. `m_owned`
  // stays false in the wrapper, so deleting it leaves the popup alone.
  auto& wrapper = m_popups[popup];
  if (!wrapper) {
    wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = popup;
  }
  return wrapper.get();
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}
