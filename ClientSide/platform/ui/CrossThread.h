#pragma once
// Work that must happen on the thread that owns a window: messages sent from other threads and
// the window system's own calls made on the owner's behalf (moving, showing, painting now).
// The owner runs them when it retrieves messages, while it waits for a send of its own, and
// while it waits for an object through WaitServingSends.
#include <functional>
#include <mutex>

#include "platform/core/Types.h"
#include "platform/ui/ThreadQueue.h"

namespace plat {

// Runs `task` on the thread that owns `window` and gives its result: at once on that thread,
// else by waiting (through the clock-aware wait) while serving what other threads send to the
// caller. 0 when the window is stale or goes first, its thread ends, or the caller is cancelled
// (then the task is withdrawn if it has not started).
LRESULT RunOnWindowThread(HWND window, std::function<LRESULT()> task);

// Runs `task` on the owner thread without waiting for it: at once on that thread. FALSE for a
// stale window.
BOOL QueueOnWindowThread(HWND window, std::function<LRESULT()> task);

// Handles the oldest call another thread left for this one, if any; the lock is released while
// it runs. FALSE when there was none.
bool ServeOneIncoming(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

// WaitForSingleObject that handles what other threads send to the calling thread meanwhile, so
// a thread that has to send here before it can end is answered instead of waited out. Nothing
// else of the queue (posts, input, paint, timers) is touched. A wait for a thread whose send the
// caller is handling now times out at once: that thread cannot end before the handling does.
DWORD WaitServingSends(HANDLE handle, DWORD ms);

}  // namespace plat
