#include "host/jovplayer/HostMenu.h"

#include <optional>
#include <vector>

#include "host/jovplayer/HostInput.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"

namespace jovplayer {
namespace {

constexpr UINT_PTR kProbeTimer = 3;
constexpr UINT kProbeMs = 10;
// Ticks the probe may spend on its menu: a few are enough for the deepest submenu; past them the
// menu is dismissed, so a menu that does not react cannot hold the requests back.
constexpr int kProbeTicks = 100;

// One right click's worth of watching: once its menu is up, what the script wanted done with it.
struct MenuProbe {
  std::optional<UINT> choose;  // the item to choose; nothing: list and dismiss
  std::vector<int> path;       // positions down to the item, found once the menu is up
  size_t opened = 0;           // submenu levels of the path opened so far
  int ticks = 0;
  bool seen = false;           // the menu came up
  bool chosen = false;
  bool finished = false;       // nothing more to do with the menu; requests flow again
  nlohmann::json listing;
};

// The probe of the right click under way on this thread.
thread_local MenuProbe* t_probe = nullptr;

bool IsEnabled(UINT flags) { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }

nlohmann::json Describe(const plat::MenuView& view) {
  nlohmann::json items = nlohmann::json::array();
  for (const plat::MenuView::Item& item : view.items) {
    const std::string text(static_cast<LPCSTR>(item.text));
    if (item.flags & MF_SEPARATOR) {
      items.push_back({{"separator", true}});
    } else if (item.popup) {
      items.push_back({{"text", text}, {"enabled", IsEnabled(item.flags)}, {"items", Describe(*item.popup)}});
    } else {
      items.push_back({{"id", item.id},
                       {"text", text},
                       {"enabled", IsEnabled(item.flags)},
                       {"checked", (item.flags & MF_CHECKED) != 0}});
    }
  }
  return items;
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

// The probe is done with its menu: dismissed unless the last press chose its item (then the
// menu has ended already and only waits for its loop to see it).
void Dismiss(MenuProbe& probe) {
  if (plat::EndTrackedMenu(0)) probe.chosen = false;
  probe.finished = true;
}

// Every tick while the right click is being handled: acts on the menu once it is up, and ends
// the watch when the menu is gone again or the click has been handled without a menu.
void ProbeTick(HWND window, UINT, UINT_PTR id, DWORD) {
  MenuProbe* probe = t_probe;
  if (!probe || probe->finished) return;
  const std::vector<HWND> levels = plat::TrackedMenuWindows();
  if (levels.empty()) {
    if (probe->seen || !HasInputQueued()) {
      probe->finished = true;
      KillTimer(window, id);
    }
    return;
  }
  if (++probe->ticks > kProbeTicks) return Dismiss(*probe);
  // What the last tick gave the menu is handled first.
  if (HasInputQueued()) return;
  if (!probe->seen) {
    probe->seen = true;
    const std::shared_ptr<const plat::MenuView> view = plat::TrackedMenuView();
    if (view) probe->listing = Describe(*view);
    if (!probe->choose || !view || !plat::FindChoosablePath(*view, *probe->choose, probe->path)) probe->path.clear();
  }
  if (probe->path.empty() || probe->chosen) return Dismiss(*probe);
  // One level per tick: a submenu opens as its own window after its item is pressed.
  if (levels.size() < probe->opened + 1) return;
  Press(levels[probe->opened], probe->path[probe->opened]);
  ++probe->opened;
  probe->chosen = probe->opened == probe->path.size();
}

// Right-clicks the control's centre with the probe watching, and waits until it is done.
void RunProbe(HWND control, MenuProbe& probe) {
  HWND timerWindow = GetParent(control) ? GetParent(control) : control;
  // A probe can run inside a dialog that an earlier probe's click opened; that one is finished.
  MenuProbe* outer = t_probe;
  t_probe = &probe;
  SetTimer(timerWindow, kProbeTimer, kProbeMs, &ProbeTick);
  CRect client;
  GetClientRect(control, &client);
  SendClick(control, client.CenterPoint(), plat::MouseButton::Right, 1);
  if (!probe.finished) {
    // The click was handled without a menu; the timer still says so once the queue is quiet.
    plat::RunModalLoop([&] { return probe.finished; });
  }
  KillTimer(timerWindow, kProbeTimer);
  t_probe = outer;
  // A menu that came after the click (from a posted message) chose within the loop above.
  RunPostedCommands();
}

}  // namespace

bool IsMenuProbeRunning() { return t_probe && !t_probe->finished; }

nlohmann::json ListContextMenu(HWND control) {
  if (!IsWindow(control) || IsMenuProbeRunning()) return nullptr;
  if (const std::shared_ptr<const plat::MenuView> shown = plat::TrackedMenuView()) return Describe(*shown);
  MenuProbe probe;
  RunProbe(control, probe);
  return probe.seen ? probe.listing : nlohmann::json(nullptr);
}

bool ChooseContextMenuItem(HWND control, UINT id) {
  if (!IsWindow(control) || IsMenuProbeRunning() || id == 0) return false;
  if (plat::TrackedMenuView()) return plat::EndTrackedMenu(id) != FALSE;
  MenuProbe probe;
  probe.choose = id;
  RunProbe(control, probe);
  return probe.chosen;
}

}  // namespace jovplayer
