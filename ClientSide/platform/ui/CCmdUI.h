#pragma once
// The class library's command update: before a popup menu shows, each of its commands gets one of
// these so the owner can enable, grey or check its item. The owner receives WM_UPDATECOMMANDUI
// with the command id in wParam and the CCmdUI* in lParam, and dispatches it to its update
// handler (its ON_UPDATE_COMMAND_UI entry); a window that leaves the message alone leaves the
// item as it is. Used on the menu's thread during TrackPopupMenu.
#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

constexpr UINT WM_UPDATECOMMANDUI = 0x0365;

class CMenu;

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  // 0 unchecked, 1 checked.
  virtual void SetCheck(int check = 1);

  // Sends the update to `target`; TRUE when it handled it.
  BOOL DoUpdate(HWND target);

  UINT m_nID = 0;
  UINT m_nIndex = 0;         // the item's position in its popup
  HMENU m_hMenu = nullptr;   // the popup the item is in
  CMenu* m_pMenu = nullptr;  // the same popup as a CMenu, when the caller has one
  BOOL m_bEnableChanged = FALSE;
};
