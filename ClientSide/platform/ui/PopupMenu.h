#pragma once
// Showing a popup menu: TrackPopupMenu runs the owner's update handlers (WM_INITMENUPOPUP, then
// WM_UPDATECOMMANDUI per command, see CCmdUI.h), shows the menu as windows the layer draws, and
// tracks the mouse and the keys in a nested loop on the calling thread's queue (other messages
// keep flowing) until an item is chosen or the menu is dismissed. Runs on the owner's thread;
// one menu at a time per thread.
#include <vector>

#include <memory>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/ui/Menus.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000u;
constexpr UINT TPM_RIGHTBUTTON = 0x0002u;
constexpr UINT TPM_LEFTALIGN = 0x0000u;
constexpr UINT TPM_TOPALIGN = 0x0000u;
constexpr UINT TPM_NONOTIFY = 0x0080u;
constexpr UINT TPM_RETURNCMD = 0x0100u;

// Shows `menu` with its top-left corner at (x, y) on the screen (moved to stay on it). Choosing is
// a release of the left button over an enabled command, or of the right one with
// TPM_RIGHTBUTTON, or Enter or the item's mnemonic; a press outside the menu, Escape at the top
// level or Alt dismisses it. The choice is posted to `owner` as WM_COMMAND (id, 0); with
// TPM_RETURNCMD it is returned instead (0 for none). FALSE for a bad menu or owner, or a menu
// already tracking on this thread.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace plat {
// The windows of the menu this thread is tracking, outermost first; empty when none is up.
std::vector<HWND> TrackedMenuWindows();
// The client rectangle of item `position` in a menu window, or an empty one.
CRect MenuItemRect(HWND menuWindow, int position);
// The menu this thread is tracking as it is shown, its popups nested; null when none is up.
std::shared_ptr<const MenuView> TrackedMenuView();
// The positions, level by level, that lead to the enabled command `id` of `view` through enabled
// popups; false (and `path` as it was) when there is no such command.
bool FindChoosablePath(const MenuView& view, UINT id, std::vector<int>& path);
// Ends the menu this thread is tracking as though `command` had been clicked, or dismissed when
// it is 0; TrackPopupMenu then returns or posts it as for a click, once its loop runs again.
// FALSE when no menu is up or `command` is no enabled command of it.
BOOL EndTrackedMenu(UINT command);
}  // namespace plat
