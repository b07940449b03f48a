#include "platform/ui/Placement.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Activation.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Invalidation.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// What a change did, gathered under the lock and acted on after it.
struct Outcome {
  bool moved = false;
  bool sized = false;
  bool shown = false;
  bool hidden = false;
  bool raised = false;
  bool topLevel = false;
  bool presented = false;  // the presenter shows the window after the change
  bool framed = false;
  CRect screenRect;
  CPoint clientOrigin;     // in the parent's client coordinates (the screen for top-level windows)
  CSize clientSize;
  std::string title;        // what the desktop shows as the window's title
  bool resizable = false;   // the window has a sizing frame
  std::shared_ptr<Surface> surface;
  std::vector<std::shared_ptr<ThreadQueue>> wake;
};

// Relinks the window among its siblings and tells whether its index really changed. Moving C to
// the top of A, B, C takes it from 2 to 0 and gives true; moving A there leaves it at 0 and gives
// false, which spares a repaint.
bool Reorder(Window& window, HWND insertAfter) {
  Window& parent = *window.parent;
  if (insertAfter == window.handle) return false;
  // The topmost style applies to top-level windows only; a child's style stays as it was.
  if (parent.isDesktop) {
    if (insertAfter == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) window.exStyle &= ~WS_EX_TOPMOST;
  }
  auto before = std::find(parent.children.begin(), parent.children.end(), &window) - parent.children.begin();
  UnlinkWindow(window);
  LinkWindow(parent, window, insertAfter);
  auto after = std::find(parent.children.begin(), parent.children.end(), &window) - parent.children.begin();
  return before != after;
}

// Applies the change under the lock; the caller holds the top-level surface's mutex, so no DC
// measures the window halfway through.
void ApplyLocked(Window& window, HWND insertAfter, int x, int y, int width, int height, UINT flags, Outcome& out) {
  CRect oldRect = window.rect;
  CRect oldClient = ClientRectOf(window);
  bool wasVisible = IsShowingOnScreen(window);
  CRect rect = oldRect;
  if (!(flags & SWP_NOMOVE)) rect = CRect(CPoint(x, y), rect.Size());
  if (!(flags & SWP_NOSIZE)) rect = CRect(rect.TopLeft(), CSize(std::max(0, width), std::max(0, height)));
  window.rect = rect;
  out.moved = rect.TopLeft() != oldRect.TopLeft();
  out.sized = rect.Size() != oldRect.Size();
  bool reordered = !(flags & SWP_NOZORDER) && Reorder(window, insertAfter);
  out.raised = reordered && window.parent->children.front() == &window;
  if ((flags & SWP_SHOWWINDOW) && !(window.style & WS_VISIBLE)) {
    window.style |= WS_VISIBLE;
    out.shown = true;
    // The presenter puts a window it starts showing above the others; the tree follows, so
    // hit-testing finds what the screen shows.
    if (window.parent->isDesktop) Reorder(window, HWND_TOP);
  } else if ((flags & SWP_HIDEWINDOW) && (window.style & WS_VISIBLE)) {
    window.style &= ~WS_VISIBLE;
    out.hidden = true;
  }
  window.invalid.Intersect(ClientRectOf(window));
  out.topLevel = window.IsTopLevel();
  out.surface = out.topLevel ? window.surface : nullptr;
  out.title = window.text;
  out.resizable = (window.style & WS_THICKFRAME) != 0;
  out.screenRect = CRect(WindowScreenOrigin(window), rect.Size());
  FrameInsets insets = InsetsOf(window);
  out.framed = insets.left || insets.top;
  out.clientOrigin = out.topLevel ? ClientScreenOrigin(window) : rect.TopLeft() + CPoint(insets.left, insets.top);
  out.clientSize = ClientRectOf(window).Size();
  bool isVisible = IsShowingOnScreen(window);
  out.presented = out.topLevel && isVisible;

  if (flags & SWP_NOREDRAW) return;
  // What the window uncovers on its parent and the siblings below it, and what of itself needs
  // drawing afresh: the layer copies no pixels along a move, so a moved child is painted again
  // in its new place.
  if (wasVisible && !out.topLevel && (out.moved || out.sized || out.hidden || reordered))
    InvalidateArea(*window.parent, RectList(oldRect), true, ChildRule::All, out.wake);
  if (!isVisible) return;
  UINT classStyle = window.windowClass ? window.windowClass->style : 0;
  // Top-level windows have surfaces of their own: their place among the others changes no pixel.
  bool redrawAll = out.shown || (!out.topLevel && (out.moved || reordered)) ||
                   (out.sized && rect.Width() != oldRect.Width() && (classStyle & CS_HREDRAW)) ||
                   (out.sized && rect.Height() != oldRect.Height() && (classStyle & CS_VREDRAW));
  if (!out.topLevel && out.framed && (redrawAll || out.sized)) window.frameInvalid = true;
  if (redrawAll) {
    InvalidateArea(window, RectList(ClientRectOf(window)), true, ChildRule::All, out.wake);
  } else if (out.sized) {
    RectList grown(ClientRectOf(window));
    grown.Subtract(oldClient);
    // Children in the uncovered strip were clipped away until now and must paint too.
    InvalidateArea(window, grown, true, ChildRule::All, out.wake);
  }
}

void Announce(HWND window, const Outcome& out, PlacedBy by) {
  if (out.topLevel) {
    Presenter& presenter = WindowPresenter();
    bool wasShown = false;
    {
      WindowSystem& system = WindowSystem::Instance();
      auto lock = system.Lock();
      Window* record = system.Find(window);
      if (!record) return;
      wasShown = record->shown;
      record->shown = out.presented;
    }
    if (out.presented && !wasShown) {
      presenter.ShowWindow(window, out.screenRect, out.surface);
      presenter.SetWindowTitle(window, out.title);
      presenter.SetWindowResizable(window, out.resizable);
    } else if (!out.presented && wasShown) {
      presenter.HideWindow(window);
    } else if (out.presented && (out.moved || out.sized) && by == PlacedBy::Program) {
      presenter.MoveWindow(window, out.screenRect);
    }
    if (out.presented && out.raised && wasShown) presenter.RaiseWindow(window);
  }
  // A child's frame is redrawn as it paints (it is marked above); a top-level window's at once.
  if (out.topLevel && out.framed && (out.shown || out.sized)) RedrawWindow(window, nullptr, nullptr, RDW_FRAME);
  if (out.moved) SendMessageA(window, WM_MOVE, 0, PointToLParam(out.clientOrigin.x, out.clientOrigin.y));
  if (out.sized)
    SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(out.clientSize.cx), static_cast<WORD>(out.clientSize.cy)));
}

}  // namespace

BOOL PositionWindow(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags, PlacedBy by) {
  WindowSystem& system = WindowSystem::Instance();
  std::shared_ptr<Surface> surface;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop || !record->parent) return FALSE;
    surface = TopLevelOf(*record).surface;
  }
  Outcome out;
  {
    std::unique_lock<std::recursive_mutex> pixels;
    if (surface) pixels = std::unique_lock<std::recursive_mutex>(surface->Mutex());
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || !record->parent) return FALSE;
    ApplyLocked(*record, insertAfter, x, y, width, height, flags, out);
    if (out.surface && out.sized) out.surface->Resize(record->rect.Width(), record->rect.Height());
  }
  std::shared_ptr<ThreadQueue> self = CurrentThreadQueue();
  for (const auto& queue : out.wake)
    if (queue != self) WakeQueue(*queue);
  Announce(window, out, by);
  if (out.hidden) ActivateOtherWindow(window);
  if (out.topLevel && !(flags & SWP_NOACTIVATE) && out.presented) ActivateWindow(window, WA_ACTIVE);
  return TRUE;
}

// Returns whether the window was visible before, not whether the call worked. Visible here means
// its own WS_VISIBLE bit, even if a parent is hidden.
BOOL ShowWindowHere(HWND window, int command) {
  WindowSystem& system = WindowSystem::Instance();
  bool wasVisible = false;
  bool topLevel = false;
  HWND focusTo = nullptr;
  bool moveFocus = false;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop) return FALSE;
    wasVisible = (record->style & WS_VISIBLE) != 0;
    topLevel = record->IsTopLevel();
    Window* focus = system.Find(system.Input().focus);
    // Counts focus anywhere in the window's subtree, since hiding a parent hides its children too.
    moveFocus = command == SW_HIDE && focus && IsInSubtree(*record, *focus);
    focusTo = topLevel ? nullptr : record->parent->handle;
  }
  bool show = command != SW_HIDE;
  // Nothing changes, so no message is sent and the activation stays as it is.
  if (show == wasVisible) return wasVisible ? TRUE : FALSE;
  SendMessageA(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The focus cannot stay in a hidden window: it goes to the parent of a child, else nowhere.
  if (moveFocus) SetFocus(focusTo);
  bool activates = show && topLevel && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
               (activates ? 0 : SWP_NOACTIVATE);
  // The flags switch off moving, sizing and ordering, so the null and the zeros are ignored.
  PositionWindow(window, nullptr, 0, 0, 0, 0, flags);
  return wasVisible ? TRUE : FALSE;
}

}  // namespace plat

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return static_cast<BOOL>(plat::RunOnWindowThread(window, [=] {
    return static_cast<LRESULT>(plat::PositionWindow(window, insertAfter, x, y, width, height, flags));
  }));
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  // SWP_NOZORDER makes the null insertAfter meaningless here; the window keeps its place among its
  // siblings.
  return SetWindowPos(window, nullptr, x, y, width, height, flags);
}

BOOL ShowWindow(HWND window, int command) {
  return static_cast<BOOL>(
      plat::RunOnWindowThread(window, [=] { return static_cast<LRESULT>(plat::ShowWindowHere(window, command)); }));
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  // The caller must fill in the length beforehand; any other size is refused.
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  plat::Window* record = system.Find(window);
  if (!record || record->isDesktop) return FALSE;
  placement->flags = 0;
  // Reported for hidden windows too, so a caller cannot learn the visibility from it.
  placement->showCmd = SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = record->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT) || !IsWindow(window)) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // The rectangle holds edges while SetWindowPos wants a size: (10, 20, 110, 70) becomes 100 x 50
  // at (10, 20). Placing comes before showing, so a hidden window appears at its new place.
  if (!SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE))
    return FALSE;
  // The result tells the earlier visibility, not success, so it is not checked.
  ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}
