/*
 * Keeps track of which parts of windows need repainting and finds the next window to paint.
 * InvalidateArea and ValidateArea add to or subtract from a window's invalid area and carry the
 * change down the tree, converting it to each child's client coordinates on the way.
 * InvalidateArea only collects the queues of windows that newly need painting; waking them is left
 * to the caller. FindWindowToPaint then searches the tree for a window belonging to a given queue.
 */
#include "platform/ui/Invalidation.h"

#include <algorithm>

#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

Window* FindIn(Window& window, ThreadQueue& queue, HWND filter) {
  if (!(window.style & WS_VISIBLE)) return nullptr;
  // A window that does not match is still searched below, since a child may belong to the queue
  // when its parent does not. A parent in need of paint comes before its children.
  if (window.queue.get() == &queue && window.life == WindowLife::Alive && window.NeedsPaint() &&
      (!filter || window.handle == filter))
    return &window;
  // Children are stored topmost first, so going backwards reaches the lower siblings before those
  // that overlap them.
  for (auto it = window.children.rbegin(); it != window.children.rend(); ++it)
    if (Window* found = FindIn(**it, queue, filter)) return found;
  return nullptr;
}

// Where the child's client area lies in its parent's client coordinates.
CPoint ChildClientOffset(const Window& child) {
  FrameInsets insets = InsetsOf(child);
  return child.rect.TopLeft() + CPoint(insets.left, insets.top);
}

bool HasFrame(const Window& window) {
  FrameInsets insets = InsetsOf(window);
  return insets.left || insets.top || insets.right || insets.bottom;
}

// The window's thread hears of it the first time the window needs painting.
void NoteNeedsPaint(Window& window, std::vector<std::shared_ptr<ThreadQueue>>& wake) {
  if (window.queue && std::find(wake.begin(), wake.end(), window.queue) == wake.end()) wake.push_back(window.queue);
}

}  // namespace

bool ReachesChild(const Window& window, ChildRule rule) {
  if (rule == ChildRule::All) return true;
  if (rule == ChildRule::None) return false;
  // The remaining rule lets the window's own style decide, so the answer can differ at each level
  // of the recursion.
  return !(window.style & WS_CLIPCHILDREN);
}

void InvalidateArea(Window& window, RectList area, bool erase, ChildRule rule,
                    std::vector<std::shared_ptr<ThreadQueue>>& wake) {
  if (window.isDesktop) return;
  area.Intersect(ClientRectOf(window));
  if (area.IsEmpty()) return;
  // Tested before the area is added, while it still shows whether the window was already waiting
  // to be painted.
  if (!window.NeedsPaint()) NoteNeedsPaint(window, wake);
  window.invalid.Add(area);
  window.erase = window.erase || erase;
  if (!ReachesChild(window, rule)) return;
  for (Window* child : window.children) {
    if (!(child->style & WS_VISIBLE)) continue;
    // Invalid areas cover client areas only; a frame that the area reaches is marked to be
    // redrawn as its window paints, since the parent may paint over it first.
    RectList onFrame = area;
    onFrame.Intersect(child->rect);
    if (HasFrame(*child) && !onFrame.IsEmpty() && !child->frameInvalid) {
      if (!child->NeedsPaint()) NoteNeedsPaint(*child, wake);
      child->frameInvalid = true;
    }
    RectList childArea = area;
    // A child at (10, 20) with insets of 1 has the offset (11, 21), so the parent's point (15, 30)
    // becomes (4, 9) in the child.
    CPoint offset = ChildClientOffset(*child);
    childArea.Offset(-offset.x, -offset.y);
    InvalidateArea(*child, std::move(childArea), erase, rule, wake);
  }
}

void ValidateArea(Window& window, RectList area, bool keepErase, ChildRule rule) {
  if (window.isDesktop) return;
  for (const CRect& piece : area.Rects()) window.invalid.Subtract(piece);
  // A pending erase is dropped once nothing invalid remains, even if the caller asked to keep it.
  if (!keepErase || window.invalid.IsEmpty()) window.erase = false;
  if (!ReachesChild(window, rule)) return;
  // Hidden children are validated too, whereas InvalidateArea passes them over.
  for (Window* child : window.children) {
    RectList childArea = area;
    CPoint offset = ChildClientOffset(*child);
    childArea.Offset(-offset.x, -offset.y);
    ValidateArea(*child, std::move(childArea), keepErase, rule);
  }
}

Window* FindWindowToPaint(ThreadQueue& queue, HWND filter) {
  Window& desktop = WindowSystem::Instance().Desktop();
  for (auto it = desktop.children.rbegin(); it != desktop.children.rend(); ++it)
    if (Window* found = FindIn(**it, queue, filter)) return found;
  return nullptr;
}

}  // namespace plat
