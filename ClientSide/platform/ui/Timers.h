#pragma once
// Window timers on the layer's clock. A timer belongs to the thread that owns its window: only
// that thread may set or kill it (from another thread SetTimer gives 0 and sets nothing), and its
// ticks come to that thread as WM_TIMER, after every other kind of message. A due timer gives
// one WM_TIMER however late it is taken; the next one is due a full interval after that.
#include "platform/ui/Messages.h"

// Intervals below this many milliseconds are raised to it.
constexpr UINT USER_TIMER_MINIMUM = 10;

// Sets or resets the window's timer `id`; gives a nonzero value (the id, or 1 for id 0), or 0
// for a null, stale or foreign window. With a callback, the tick runs it instead of the window
// procedure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback);

// FALSE when the calling thread has no such timer on the window.
BOOL KillTimer(HWND window, UINT_PTR id);
