#pragma once
// Threads with the platform's names, on std::thread. A thread cannot be killed safely here, so
// TerminateThread cancels it instead: it records the exit code, wakes every clock-aware wait and
// sleep of the thread and makes its later ones return at once; the thread then finishes on its
// own. The thread's object lives until its routine has returned and its last handle is closed.
// Safe from any thread.
#include <cstddef>

#include "platform/core/Handles.h"
#include "platform/core/Types.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

constexpr DWORD STILL_ACTIVE = 259;

// Starts `routine(parameter)` at once. The stack size is the system's default whatever is asked,
// and no creation flags are offered: any nonzero `flags` is refused with null, as is a null
// routine. `threadId` (may be null) receives the new thread's id.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);

// Never 0; threads the layer did not start get an id on first use.
DWORD GetCurrentThreadId();

// The id of the thread behind the handle; 0 for anything but a thread handle.
DWORD GetThreadId(HANDLE thread);

// STILL_ACTIVE until the routine has returned; then its result, or the code TerminateThread gave.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Cancels the thread (see above). The first code given before the thread ends is the one it
// reports; a thread that has ended already keeps its code. FALSE for anything but a thread handle.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
