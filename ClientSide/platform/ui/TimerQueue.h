#pragma once
// How a queue turns its timers into WM_TIMER messages. Both need the window system's lock held.
#include <cstdint>
#include <optional>

#include "platform/ui/ThreadQueue.h"

namespace plat {

// The due timer that has waited longest, for the filter window (null: any), as WM_TIMER in
// `out`; with `remove` the timer's next tick is set a full interval from now.
bool TakeDueTimer(ThreadQueue& queue, HWND filter, bool remove, MSG& out);

// When the next of the filter's timers is due; none without timers.
std::optional<uint64_t> NextTimerDue(const ThreadQueue& queue, HWND filter);

}  // namespace plat
