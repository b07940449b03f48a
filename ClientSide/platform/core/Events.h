#pragma once
// Event objects with the platform's names. A manual-reset event stays signalled until
// ResetEvent and releases every waiter; an auto-reset event releases exactly one waiter per
// SetEvent and resets itself as it does. Safe from any thread.
#include "platform/core/Handles.h"
#include "platform/core/Types.h"

// Named events are not offered (nothing here shares an event between processes): a non-null
// `name` is refused with null.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);

inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventA(security, manualReset, initialState, name);
}

// FALSE for anything but an event handle.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
