// The popup-menu tracker: one window per open level (the menu and the submenus opened from it),
// the mouse captured by the first, and a loop of its own that takes the mouse and the keys for
// the menu and dispatches everything else. The pointer resting on an item opens its submenu (or
// closes another one) after a short delay, so a pointer crossing other items on its way into an
// open submenu leaves it open; keys and clicks open submenus at once.
#include "platform/ui/PopupMenu.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/CDC.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MenuLayout.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace plat {
namespace {

constexpr const char* kMenuClassName = "#32768";
// The desktop's delay before the item under a resting pointer opens its submenu.
constexpr UINT kSubmenuDelayMs = 400;
constexpr UINT_PTR kHoverTimer = 1;

struct Level {
  std::shared_ptr<MenuView> view;
  MenuGeometry geometry;
  HWND window = nullptr;
  int selected = -1;
  int opened = -1;  // the item whose submenu is the next level, or -1
};

struct Tracker {
  std::vector<Level> levels;
  UINT flags = 0;
  bool done = false;
  UINT chosen = 0;
  HWND owner = nullptr;
};

thread_local Tracker* t_tracker = nullptr;

Level* LevelOf(HWND window) {
  if (!t_tracker) return nullptr;
  for (Level& level : t_tracker->levels)
    if (level.window == window) return &level;
  return nullptr;
}

void Select(Tracker& tracker, size_t index, int item, HWND owner);

// The hover delay of a level ran out: what its pointer rests on now opens (or, for a command,
// closes the submenu that was open).
void HoverSettled(HWND window) {
  KillTimer(window, kHoverTimer);
  if (!t_tracker) return;
  for (size_t i = 0; i < t_tracker->levels.size(); ++i)
    if (t_tracker->levels[i].window == window && t_tracker->levels[i].selected >= 0) {
      Select(*t_tracker, i, t_tracker->levels[i].selected, t_tracker->owner);
      return;
    }
}

LRESULT MenuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kHoverTimer) HoverSettled(window);
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC hdc = BeginPaint(window, &paint);
      if (Level* level = LevelOf(window); level && hdc)
        PaintMenu(*CDC::FromHandle(hdc), *level->view, level->geometry, level->selected);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool EnsureMenuClass() {
  static const bool registered = [] {
    if (FindWindowClass(kMenuClassName)) return true;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &MenuWindowProcedure;
    windowClass.lpszClassName = kMenuClassName;
    return RegisterClassA(&windowClass) != 0;
  }();
  return registered;
}

void RunUpdates(HMENU menu, HWND owner) {
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU popup = GetSubMenu(menu, i)) {
      RunUpdates(popup, owner);
      continue;
    }
    UINT id = GetMenuItemID(menu, i);
    if (id == 0) continue;
    CCmdUI update;
    update.m_nID = id;
    update.m_nIndex = static_cast<UINT>(i);
    update.m_hMenu = menu;
    update.DoUpdate(owner);
  }
}

bool IsChoosable(const MenuView::Item& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && !item.popup;
}

// Opens a level at (x, y) on the screen, moved to stay on it; `flipX` is where it goes instead
// when it does not fit on the right.
bool OpenLevel(Tracker& tracker, std::shared_ptr<MenuView> view, int x, int y, int flipX, HWND owner) {
  Level level;
  level.view = std::move(view);
  level.geometry = LayOutMenu(*level.view);
  CRect screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  CSize size = level.geometry.size;
  if (x + size.cx > screen.right) x = std::max(screen.left, flipX - size.cx);
  if (y + size.cy > screen.bottom) y = std::max(screen.top, screen.bottom - size.cy);
  level.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClassName, "", WS_POPUP, x, y, size.cx,
                                 size.cy, owner, nullptr, nullptr, nullptr);
  if (!level.window) return false;
  tracker.levels.push_back(level);
  ShowWindow(level.window, SW_SHOWNOACTIVATE);
  return true;
}

void CloseLevelsAfter(Tracker& tracker, size_t keep) {
  while (tracker.levels.size() > keep) {
    DestroyWindow(tracker.levels.back().window);
    tracker.levels.pop_back();
  }
  if (keep > 0) tracker.levels[keep - 1].opened = -1;
}

// Selects `item` of level `index` and opens its submenu at once, closing any other one.
void Select(Tracker& tracker, size_t index, int item, HWND owner) {
  Level& level = tracker.levels[index];
  KillTimer(level.window, kHoverTimer);
  if (level.selected == item && level.opened == item && tracker.levels.size() > index + 1) return;
  CloseLevelsAfter(tracker, index + 1);
  level.selected = item;
  InvalidateRect(level.window, nullptr, FALSE);
  if (item < 0) return;
  const MenuView::Item& chosen = tracker.levels[index].view->items[static_cast<size_t>(item)];
  if (chosen.popup && !(chosen.flags & (MF_GRAYED | MF_DISABLED))) {
    CRect rect;
    GetWindowRect(tracker.levels[index].window, &rect);
    CRect itemRect = tracker.levels[index].geometry.items[static_cast<size_t>(item)];
    if (OpenLevel(tracker, chosen.popup, rect.right - 3, rect.top + itemRect.top - 3, rect.left + 3, owner))
      tracker.levels[index].opened = item;
  }
}

// The pointer on `item` of level `index`: the item is selected at once, its submenu waits for
// the hover delay. The levels above get back the items their open submenus hang from.
void Hover(Tracker& tracker, size_t index, int item) {
  for (size_t outer = 0; outer < index; ++outer) {
    Level& above = tracker.levels[outer];
    KillTimer(above.window, kHoverTimer);
    if (above.selected != above.opened) {
      above.selected = above.opened;
      InvalidateRect(above.window, nullptr, FALSE);
    }
  }
  Level& level = tracker.levels[index];
  if (level.selected == item) return;
  level.selected = item;
  InvalidateRect(level.window, nullptr, FALSE);
  if (level.opened != item) SetTimer(level.window, kHoverTimer, kSubmenuDelayMs, nullptr);
}

void Choose(Tracker& tracker, const MenuView::Item& item) {
  tracker.chosen = item.id;
  tracker.done = true;
}

// The next item that is not a separator, going `step` from `from`, wrapping round.
int Neighbour(const MenuView& view, int from, int step) {
  int count = static_cast<int>(view.items.size());
  int at = from;
  for (int i = 0; i < count; ++i) {
    at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    if (!(view.items[static_cast<size_t>(at)].flags & MF_SEPARATOR)) return at;
  }
  return -1;
}

// Enter, a mnemonic, or a click on an item: a submenu opens with its first item selected.
void Activate(Tracker& tracker, size_t index, int item, HWND owner) {
  if (item < 0) return;
  Select(tracker, index, item, owner);
  const MenuView::Item& entry = tracker.levels[index].view->items[static_cast<size_t>(item)];
  if (entry.popup && tracker.levels.size() > index + 1) {
    Level& inner = tracker.levels[index + 1];
    inner.selected = Neighbour(*inner.view, -1, 1);
    InvalidateRect(inner.window, nullptr, FALSE);
  } else if (IsChoosable(entry)) {
    Choose(tracker, entry);
  }
}

void HandleKey(Tracker& tracker, UINT key, HWND owner) {
  size_t inner = tracker.levels.size() - 1;
  Level& level = tracker.levels[inner];
  switch (key) {
    case VK_UP:
    case VK_DOWN: {
      // The keys move the selection only; a submenu the pointer asked for waits no longer.
      KillTimer(level.window, kHoverTimer);
      int next = Neighbour(*level.view, level.selected, key == VK_DOWN ? 1 : -1);
      level.selected = next;
      InvalidateRect(level.window, nullptr, FALSE);
      break;
    }
    case VK_RIGHT:
      if (level.selected >= 0 && level.view->items[static_cast<size_t>(level.selected)].popup)
        Activate(tracker, inner, level.selected, owner);
      break;
    case VK_LEFT:
      if (inner > 0) CloseLevelsAfter(tracker, inner);
      break;
    case VK_RETURN: Activate(tracker, inner, level.selected, owner); break;
    case VK_ESCAPE:
      if (inner > 0) CloseLevelsAfter(tracker, inner);
      else tracker.done = true;
      break;
    case VK_MENU:
    case VK_F10: tracker.done = true; break;
    default: break;
  }
}

void HandleCharacter(Tracker& tracker, UINT character, HWND owner) {
  size_t inner = tracker.levels.size() - 1;
  const MenuView& view = *tracker.levels[inner].view;
  UINT key = character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
  for (size_t i = 0; i < view.items.size(); ++i)
    if (view.items[i].text.GetLength() && MnemonicKey(view.items[i].text) == key) {
      Activate(tracker, inner, static_cast<int>(i), owner);
      return;
    }
}

// The level and item under a screen point, innermost level first; false when it is on none.
bool HitTest(const Tracker& tracker, CPoint screen, size_t& index, int& item) {
  for (size_t i = tracker.levels.size(); i-- > 0;) {
    CRect rect;
    GetWindowRect(tracker.levels[i].window, &rect);
    if (!rect.PtInRect(screen)) continue;
    index = i;
    item = ItemAt(tracker.levels[i].geometry, *tracker.levels[i].view,
                  CPoint(screen.x - rect.left, screen.y - rect.top));
    return true;
  }
  return false;
}

void HandleMouse(Tracker& tracker, const MSG& message, HWND owner) {
  size_t index = 0;
  int item = -1;
  bool onMenu = HitTest(tracker, CPoint(message.pt.x, message.pt.y), index, item);
  switch (message.message) {
    case WM_MOUSEMOVE:
      if (onMenu && item >= 0) Hover(tracker, index, item);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!onMenu) tracker.done = true;
      else if (item >= 0) Select(tracker, index, item, owner);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (message.message == WM_RBUTTONUP && !(tracker.flags & TPM_RIGHTBUTTON)) break;
      if (onMenu && item >= 0) {
        const MenuView::Item& entry = tracker.levels[index].view->items[static_cast<size_t>(item)];
        if (IsChoosable(entry)) Choose(tracker, entry);
      }
      break;
    default: break;
  }
}

void Track(Tracker& tracker, HWND owner) {
  HWND capturing = tracker.levels.front().window;
  SetCapture(capturing);
  MSG message{};
  while (!tracker.done) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    UINT kind = message.message;
    if (kind >= WM_MOUSEFIRST && kind <= WM_MOUSELAST && kind != WM_MOUSEWHEEL) {
      HandleMouse(tracker, message, owner);
    } else if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) {
      HandleKey(tracker, static_cast<UINT>(message.wParam), owner);
    } else if (kind == WM_CHAR || kind == WM_SYSCHAR) {
      HandleCharacter(tracker, static_cast<UINT>(message.wParam), owner);
    } else if (kind != WM_KEYUP && kind != WM_SYSKEYUP) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Another window taking the mouse (or the owner going) ends the menu, as on the platform.
    if (GetCapture() != capturing || !IsWindow(owner)) tracker.done = true;
  }
  if (GetCapture() == capturing) ReleaseCapture();
}

}  // namespace

std::vector<HWND> TrackedMenuWindows() {
  std::vector<HWND> windows;
  if (t_tracker)
    for (const Level& level : t_tracker->levels) windows.push_back(level.window);
  return windows;
}

CRect MenuItemRect(HWND menuWindow, int position) {
  Level* level = LevelOf(menuWindow);
  if (!level || position < 0 || static_cast<size_t>(position) >= level->geometry.items.size()) return CRect();
  return level->geometry.items[static_cast<size_t>(position)];
}

std::shared_ptr<const MenuView> TrackedMenuView() {
  if (!t_tracker || t_tracker->levels.empty()) return nullptr;
  return t_tracker->levels.front().view;
}

bool FindChoosablePath(const MenuView& view, UINT id, std::vector<int>& path) {
  for (size_t i = 0; i < view.items.size(); ++i) {
    const MenuView::Item& item = view.items[i];
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
    if (!item.popup && item.id != id) continue;
    path.push_back(static_cast<int>(i));
    if (!item.popup || FindChoosablePath(*item.popup, id, path)) return true;
    path.pop_back();
  }
  return false;
}

BOOL EndTrackedMenu(UINT command) {
  if (!t_tracker || t_tracker->levels.empty() || t_tracker->done) return FALSE;
  std::vector<int> path;
  if (command && !FindChoosablePath(*t_tracker->levels.front().view, command, path)) return FALSE;
  // The loop that tracks is further out on this thread's stack; it sees this after the message
  // it is dispatching now.
  t_tracker->chosen = command;
  t_tracker->done = true;
  return TRUE;
}

}  // namespace plat

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  using namespace plat;
  if (t_tracker || !IsMenu(menu) || !IsWindow(owner) || !EnsureMenuClass()) return FALSE;
  RunUpdates(menu, owner);
  std::shared_ptr<MenuView> view = ViewOfMenu(menu);
  if (!view || view->items.empty()) return FALSE;
  Tracker tracker;
  tracker.flags = flags;
  tracker.owner = owner;
  t_tracker = &tracker;
  bool opened = OpenLevel(tracker, view, x, y, x, owner);
  if (opened) Track(tracker, owner);
  CloseLevelsAfter(tracker, 0);
  t_tracker = nullptr;
  if (!opened) return FALSE;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(tracker.chosen);
  if (tracker.chosen && IsWindow(owner))
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(tracker.chosen), 0), 0);
  return TRUE;
}
