#include "host/jovplayer/HostMenu.h"

#include <optional>
#include <vector>

#include "host/jovplayer/HostInput.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timers.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"

namespace jovplayer {
namespace {

constexpr UINT_PTR kProbeTimer = 3;
constexpr UINT kProbeMs = 10;

// One right click's worth of watching: the menu the control's update pass named, and, once the
// menu is up, what the script wanted done with it.
struct MenuProbe {
  HWND control = nullptr;
  WNDPROC controlProcedure = nullptr;
  HMENU menu = nullptr;
  std::optional<UINT> choose;     // the item to choose; nothing: list and dismiss
  std::vector<int> path;          // positions down to the item, found once the menu is up
  size_t opened = 0;              // submenu levels of the path opened so far
  bool seen = false;              // the menu came up
  bool chosen = false;
  bool finished = false;
  nlohmann::json listing;
};

// The probe of the right click under way on this thread.
thread_local MenuProbe* t_probe = nullptr;

bool IsEnabled(UINT state) { return (state & (MF_GRAYED | MF_DISABLED)) == 0; }

std::string ItemText(HMENU menu, int position) {
  char text[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

nlohmann::json Describe(HMENU menu) {
  nlohmann::json items = nlohmann::json::array();
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      items.push_back({{"separator", true}});
    } else if (HMENU popup = GetSubMenu(menu, i)) {
      items.push_back({{"text", ItemText(menu, i)}, {"enabled", IsEnabled(state)}, {"items", Describe(popup)}});
    } else {
      items.push_back({{"id", GetMenuItemID(menu, i)},
                       {"text", ItemText(menu, i)},
                       {"enabled", IsEnabled(state)},
                       {"checked", (state & MF_CHECKED) != 0}});
    }
  }
  return items;
}

// The positions that lead to command `id`, every item on the way enabled; empty when it is not
// there or not choosable.
bool FindPath(HMENU menu, UINT id, std::vector<int>& path) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    HMENU popup = GetSubMenu(menu, i);
    if (!popup && GetMenuItemID(menu, i) != id) continue;
    path.push_back(i);
    if (!popup) return IsEnabled(state);
    if (IsEnabled(state) && FindPath(popup, id, path)) return true;
    path.pop_back();
  }
  return false;
}

void Press(HWND menuWindow, int position) {
  const CRect item = plat::MenuItemRect(menuWindow, position);
  POINT point{item.CenterPoint().x, item.CenterPoint().y};
  ClientToScreen(menuWindow, &point);
  plat::ScreenInput input;
  input.screen = CPoint(point.x, point.y);
  input.kind = plat::InputKind::MouseMove;
  plat::DeliverScreenInput(input);
  input.button = plat::MouseButton::Left;
  input.kind = plat::InputKind::ButtonDown;
  plat::DeliverScreenInput(input);
  input.kind = plat::InputKind::ButtonUp;
  plat::DeliverScreenInput(input);
}

void Dismiss(size_t levels) {
  plat::ScreenInput input;
  input.virtualKey = VK_ESCAPE;
  for (size_t i = 0; i < levels; ++i) {
    input.kind = plat::InputKind::KeyDown;
    plat::DeliverScreenInput(input);
    input.kind = plat::InputKind::KeyUp;
    plat::DeliverScreenInput(input);
  }
}

// Every tick while the right click is being handled: acts on the menu once it is up, and ends
// the watch when the menu is gone again or the click has been handled without a menu.
void ProbeTick(HWND window, UINT, UINT_PTR id, DWORD) {
  MenuProbe* probe = t_probe;
  if (!probe || probe->finished) return;
  const std::vector<HWND> levels = plat::TrackedMenuWindows();
  if (levels.empty()) {
    if (probe->seen || !HasInputLeft()) {
      probe->finished = true;
      KillTimer(window, id);
    }
    return;
  }
  // What the last tick gave the menu is handled first.
  if (HasInputLeft()) return;
  if (!probe->seen) {
    probe->seen = true;
    if (probe->menu) probe->listing = Describe(probe->menu);
    if (!probe->choose || !probe->menu || !FindPath(probe->menu, *probe->choose, probe->path)) probe->path.clear();
  }
  if (probe->path.empty() || probe->chosen) {
    // Escape goes to the focused window; while something else holds the focus (a dialog the
    // control opened meanwhile) the menu may still be up at the next tick, which tries again.
    Dismiss(levels.size());
    return;
  }
  // One level per tick: a submenu opens as its own window after its item is pressed.
  if (levels.size() < probe->opened + 1) return;
  Press(levels[probe->opened], probe->path[probe->opened]);
  ++probe->opened;
  probe->chosen = probe->opened == probe->path.size();
}

LRESULT HookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MenuProbe* probe = t_probe;
  if (message == WM_INITMENUPOPUP && probe && !probe->menu) probe->menu = reinterpret_cast<HMENU>(wParam);
  return CallWindowProcA(probe->controlProcedure, window, message, wParam, lParam);
}

// Right-clicks the control's centre with the probe watching, and waits until it is done.
void RunProbe(MenuProbe& probe) {
  HWND control = probe.control;
  HWND timerWindow = GetParent(control) ? GetParent(control) : control;
  t_probe = &probe;
  probe.controlProcedure =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProcedure)));
  SetTimer(timerWindow, kProbeTimer, kProbeMs, &ProbeTick);
  CRect client;
  GetClientRect(control, &client);
  SendClick(control, client.CenterPoint(), plat::MouseButton::Right, 1);
  if (!probe.finished) {
    // The click was handled without a menu; the timer still says so once the queue is quiet.
    plat::RunModalLoop([&] { return probe.finished; });
  }
  KillTimer(timerWindow, kProbeTimer);
  if (IsWindow(control)) SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(probe.controlProcedure));
  t_probe = nullptr;
  // A chosen command reaches its window as a posted WM_COMMAND; it runs before the answer.
  MSG message{};
  while (PeekMessageA(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    // A quit is handed out whatever the filter; it stays for the loops outside.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    DispatchMessageA(&message);
  }
}

}  // namespace

bool IsMenuProbeRunning() { return t_probe != nullptr; }

nlohmann::json ListContextMenu(HWND control) {
  if (!IsWindow(control) || t_probe) return nullptr;
  MenuProbe probe;
  probe.control = control;
  RunProbe(probe);
  return probe.seen ? probe.listing : nlohmann::json(nullptr);
}

bool ChooseContextMenuItem(HWND control, UINT id) {
  if (!IsWindow(control) || t_probe) return false;
  MenuProbe probe;
  probe.control = control;
  probe.choose = id;
  RunProbe(probe);
  return probe.chosen;
}

}  // namespace jovplayer
