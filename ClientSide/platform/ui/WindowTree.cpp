/*
 * Computes positions by climbing parent links and keeps the tree's links consistent. Screen and
 * surface origins are each found by a pair of functions that call one another, alternating between
 * a window's corner and its parent's client origin. LinkWindow and UnlinkWindow update the parent
 * pointer and the child list together, and ForgetWindow builds on them to clear the remaining
 * references to a window.
 */
#include "platform/ui/WindowTree.h"

#include <algorithm>

#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WindowSystem.h"

namespace plat {

FrameInsets InsetsOf(const Window& window) {
  if (window.isDesktop) return FrameInsets{};
  return NonClientInsets(window.style, window.exStyle);
}

CRect ClientRectOf(const Window& window) {
  FrameInsets insets = InsetsOf(window);
  // A window 10 wide with insets of 8 on both sides gets a client width of 0, not -6.
  int width = std::max(0, window.rect.Width() - insets.left - insets.right);
  int height = std::max(0, window.rect.Height() - insets.top - insets.bottom);
  return CRect(0, 0, width, height);
}

// A child's rect is relative to its parent's client area. For a dialog at (100, 50) with insets of
// 4 and 24, a button at (10, 10) lies at (114, 84).
CPoint WindowScreenOrigin(const Window& window) {
  if (window.isDesktop || !window.parent) return window.rect.TopLeft();
  return ClientScreenOrigin(*window.parent) + window.rect.TopLeft();
}

CPoint ClientScreenOrigin(const Window& window) {
  FrameInsets insets = InsetsOf(window);
  return WindowScreenOrigin(window) + CPoint(insets.left, insets.top);
}

const Window& TopLevelOf(const Window& window) {
  const Window* current = &window;
  while (current->parent && !current->parent->isDesktop) current = current->parent;
  return *current;
}

Window& TopLevelOf(Window& window) {
  return const_cast<Window&>(TopLevelOf(static_cast<const Window&>(window)));
}

// The climb stops at the top-level window, whose corner is (0, 0): the same button lies at (14,
// 34).
CPoint WindowSurfaceOrigin(const Window& window) {
  if (!window.parent || window.parent->isDesktop || window.isDesktop) return CPoint(0, 0);
  return ClientSurfaceOrigin(*window.parent) + window.rect.TopLeft();
}

CPoint ClientSurfaceOrigin(const Window& window) {
  FrameInsets insets = InsetsOf(window);
  return WindowSurfaceOrigin(window) + CPoint(insets.left, insets.top);
}

bool IsShowingOnScreen(const Window& window) {
  for (const Window* current = &window; current && !current->isDesktop; current = current->parent)
    if (!(current->style & WS_VISIBLE)) return false;
  return true;
}

// Follows parents, not owners; a window is in its own subtree.
bool IsInSubtree(const Window& root, const Window& window) {
  for (const Window* current = &window; current; current = current->parent)
    if (current == &root) return true;
  return false;
}

// The child must not be linked yet, since a former parent's list is not touched here.
void LinkWindow(Window& parent, Window& child, HWND insertAfter) {
  std::vector<Window*>& siblings = parent.children;
  child.parent = &parent;
  auto isTopmost = [](const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; };
  auto position = siblings.begin();
  if (insertAfter == HWND_BOTTOM) {
    position = siblings.end();
  } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    auto after = std::find_if(siblings.begin(), siblings.end(),
                              [&](const Window* w) { return w->handle == insertAfter; });
    // An unknown sibling means the top.
    position = after == siblings.end() ? siblings.begin() : after + 1;
  }
  if (parent.isDesktop) {
    // Topmost windows form the upper band of the top-level z-order; a window stays in its band.
    auto band = std::find_if(siblings.begin(), siblings.end(), [&](const Window* w) { return !isTopmost(w); });
    // With children T1, T2, N1 and T topmost, the band ends at index 2. A normal window asked to
    // the top moves from 0 to 2, a topmost one asked to the bottom from 3 to 2.
    if (isTopmost(&child)) {
      position = std::min(position, band);
    } else {
      position = std::max(position, band);
    }
  }
  siblings.insert(position, &child);
}

void UnlinkWindow(Window& child) {
  if (!child.parent) return;
  std::erase(child.parent->children, &child);
  child.parent = nullptr;
}

void CollectSubtree(Window& root, std::vector<Window*>& out) {
  out.push_back(&root);
  for (Window* child : root.children) CollectSubtree(*child, out);
}

std::shared_ptr<Window> ForgetWindow(Window& window) {
  WindowSystem& system = WindowSystem::Instance();
  HWND handle = window.handle;
  UnlinkWindow(window);
  if (ThreadQueue* queue = window.queue.get()) {
    // The queue holds raw pointers, which must go before the record does.
    std::erase(queue->windows, &window);
    std::erase_if(queue->timers, [&](const Timer& t) { return t.window == handle; });
    std::erase_if(queue->posted, [&](const MSG& m) { return m.hwnd == handle; });
    std::erase_if(queue->input, [&](const InputEvent& e) { return e.cooked && e.message.hwnd == handle; });
    std::erase_if(queue->incoming, [&](const std::shared_ptr<CrossThreadCall>& call) {
      if (call->message.hwnd != handle) return false;
      // Completes the call with 0 before it is dropped, so its sender does not wait for a window
      // that is gone.
      CompleteCallLocked(*call, 0);
      return true;
    });
  }
  InputState& input = system.Input();
  for (HWND* slot : {&input.capture, &input.focus, &input.active, &input.clickWindow})
    if (*slot == handle) *slot = nullptr;
  // Owned windows may survive, such as those of another thread, which DestroyWindow refuses; they
  // must not keep a stale owner.
  for (Window* top : system.Desktop().children)
    if (top->owner == handle) top->owner = nullptr;
  return system.Remove(handle);
}

}  // namespace plat
