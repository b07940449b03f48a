/*
 * Edits the invalid areas of windows and turns them into WM_PAINT messages. RedrawWindow does the
 * work for the other public functions, which only choose its flags. It changes the area under the
 * system lock, then, with the lock released, wakes other threads' queues, passes on a frame redraw
 * and, if asked, has the window's thread paint.
 */
#include "platform/ui/Painting.h"

#include <vector>

#include "platform/core/Threads.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/Invalidation.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowProcedure.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// RDW_ALLCHILDREN wins when both flags are given.
ChildRule ChildRuleOf(UINT flags) {
  if (flags & RDW_ALLCHILDREN) return ChildRule::All;
  if (flags & RDW_NOCHILDREN) return ChildRule::None;
  return ChildRule::Default;
}

RectList AreaOf(const Window& window, const RECT* rect) {
  return RectList(rect ? CRect(*rect) : ClientRectOf(window));
}

// Collects the windows of this thread under `window` (as the rule reaches them) that are invalid.
void CollectInvalid(Window& window, ChildRule rule, std::vector<HWND>& out) {
  // A hidden window ends the walk, since nothing below it can show either.
  if (!(window.style & WS_VISIBLE)) return;
  if (window.NeedsPaint() && window.threadId == GetCurrentThreadId() && window.life == WindowLife::Alive)
    out.push_back(window.handle);
  if (!ReachesChild(window, rule)) return;
  // The front child is the topmost, so the reverse walk lists siblings from the bottom up, after
  // their parent.
  for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) CollectInvalid(**it, rule, out);
}

// Sends WM_PAINT to each invalid window, on the windows' thread.
LRESULT PaintInvalid(HWND window, ChildRule rule) {
  std::vector<HWND> invalid;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || !IsShowingOnScreen(*record)) return 0;
    CollectInvalid(*record, rule, invalid);
  }
  // Window procedures run without the lock and may change or destroy windows, which is why the
  // list holds handles and not record pointers.
  for (HWND each : invalid) CallProcedure(each, WM_PAINT, 0, 0);
  return 0;
}

}  // namespace
}  // namespace plat

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  if (region) return FALSE;
  auto& system = plat::WindowSystem::Instance();
  std::vector<std::shared_ptr<plat::ThreadQueue>> wake;
  plat::ChildRule rule = plat::ChildRuleOf(flags);
  {
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    if (!record || record->isDesktop) return FALSE;
    // Invalidating takes precedence when both flags are set.
    if (flags & RDW_INVALIDATE) {
      plat::InvalidateArea(*record, plat::AreaOf(*record, rect), (flags & RDW_ERASE) != 0, rule, wake);
    } else if (flags & RDW_VALIDATE) {
      plat::ValidateArea(*record, plat::AreaOf(*record, rect), (flags & RDW_NOERASE) == 0, rule);
    }
  }
  std::shared_ptr<plat::ThreadQueue> self = plat::CurrentThreadQueue();
  // The calling thread is already running, so only other threads' queues need waking.
  for (const auto& queue : wake)
    if (queue != self) plat::WakeQueue(*queue);
  if (flags & RDW_FRAME) plat::QueueOnWindowThread(window, [window] {
      plat::DrawNonClient(window);
      return LRESULT{0};
    });
  // Comes after the area was changed, so one call can invalidate and paint.
  if (flags & RDW_UPDATENOW) plat::RunOnWindowThread(window, [window, rule] { return plat::PaintInvalid(window, rule); });
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND window, const RECT* rect) { return RedrawWindow(window, rect, nullptr, RDW_VALIDATE); }

BOOL UpdateWindow(HWND window) { return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }
