#pragma once
// Walking and changing the window tree: where a window lies on the screen and on its top-level
// window's surface, what is visible, z-order links, and forgetting a window for good. Every
// function needs the window system's lock held.
#include <memory>
#include <vector>

#include "platform/ui/NonClient.h"
#include "platform/ui/Window.h"

namespace plat {

FrameInsets InsetsOf(const Window& window);
// The client area in client coordinates: (0, 0) to its size.
CRect ClientRectOf(const Window& window);

CPoint WindowScreenOrigin(const Window& window);
CPoint ClientScreenOrigin(const Window& window);
Window& TopLevelOf(Window& window);
const Window& TopLevelOf(const Window& window);
// Where the window's own top-left corner and its client origin lie on its top-level surface.
CPoint WindowSurfaceOrigin(const Window& window);
CPoint ClientSurfaceOrigin(const Window& window);

// The window and each of its ancestors have WS_VISIBLE.
bool IsShowingOnScreen(const Window& window);
bool IsInSubtree(const Window& root, const Window& window);

// Puts `child` among `parent`'s children: at the top, at the bottom, or below the sibling
// `insertAfter`. Top-level windows without WS_EX_TOPMOST stay below the topmost ones.
void LinkWindow(Window& parent, Window& child, HWND insertAfter);
void UnlinkWindow(Window& child);
// The window and all below it, parents before children.
void CollectSubtree(Window& root, std::vector<Window*>& out);

// Removes a childless window from the tree, its queue's lists, the timers and the input state,
// answers the calls still waiting for it with 0, and takes it out of the handle table. The
// record is handed back so it dies after the caller has unlocked.
std::shared_ptr<Window> ForgetWindow(Window& window);

}  // namespace plat
