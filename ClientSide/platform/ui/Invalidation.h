#pragma once
// Changing invalid areas and finding what to paint. All need the window system's lock held.
#include <memory>
#include <vector>

#include "platform/ui/RectList.h"
#include "platform/ui/ThreadQueue.h"
#include "platform/ui/Window.h"

namespace plat {

// Whether an invalidation reaches the children too: always, never, or (by default) when the
// parent does not clip them away with WS_CLIPCHILDREN.
enum class ChildRule { Default, All, None };

// `area` is in the window's client coordinates. The queues of the windows that became invalid
// are added to `wake`, to be woken after the lock is released.
void InvalidateArea(Window& window, RectList area, bool erase, ChildRule rule,
                    std::vector<std::shared_ptr<ThreadQueue>>& wake);
void ValidateArea(Window& window, RectList area, bool keepErase, ChildRule rule);

// Whether the invalidation of `window` goes on into `child`.
bool ReachesChild(const Window& window, ChildRule rule);

// The first visible window of the queue's thread with an invalid area, parents before children
// (and, among siblings, the bottom one first); null when there is nothing to paint.
Window* FindWindowToPaint(ThreadQueue& queue, HWND filter);

}  // namespace plat
