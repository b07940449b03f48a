/*
 * Applies an update handler's choices to a menu item by position and sends the request that
 * reaches that handler.
 */
#include "platform/ui/CCmdUI.h"

#include "platform/ui/MessageApi.h"
#include "platform/ui/Menus.h"

void CCmdUI::Enable(BOOL on) {
  // Set even without a menu, so it records that Enable was called.
  m_bEnableChanged = TRUE;
  if (m_hMenu) ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_GRAYED | MF_DISABLED)));
}

void CCmdUI::SetCheck(int check) {
  if (m_hMenu) ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CCmdUI::DoUpdate(HWND target) {
  return ::SendMessageA(target, WM_UPDATECOMMANDUI, m_nID, reinterpret_cast<LPARAM>(this)) ? TRUE : FALSE;
}
