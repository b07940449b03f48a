#pragma once
// The platform's handle calls that work on every kind of kernel object: waiting on one and closing
// a handle. Handles come from CreateThread, CreateEvent and the layer's process calls; closing one
// drops a reference, never the object under a thread that still uses or waits on it.
// Safe from any thread.
#include "platform/core/Types.h"


constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// WAIT_OBJECT_0 once the object is signalled (consuming an auto-reset event's signal),
// WAIT_TIMEOUT after `ms` on the layer's clock, WAIT_ABANDONED when the calling thread is
// cancelled (TerminateThread) and WAIT_FAILED for a null, unknown or closed handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

// FALSE for a null, unknown or already closed handle.
BOOL CloseHandle(HANDLE handle);
