#pragma once
// Global memory blocks with the platform's names, as the DIB helpers hand packed DIBs around.
// A fixed block's handle is its pointer; a moveable block has a handle of its own and GlobalLock
// gives its pointer, counting locks. Every block, and every part a block grows by, starts zeroed,
// with or without GMEM_ZEROINIT. Blocks are limited to 2 GB - 1 as on the 32-bit platform.
// Safe from any thread; a block's contents are the caller's to guard.
#include <cstddef>

#include "platform/core/Types.h"

typedef void* HGLOBAL;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null when the memory cannot be had. Flags other than the ones above are accepted and ignored.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);

// Resizes the block, keeping its contents up to the smaller size. Growing moves the data, which
// a fixed block (its pointer is its handle) allows only with GMEM_MOVEABLE in `flags`, and a
// locked moveable block likewise; a fixed block that moves gets a new handle, which is returned.
// Null on failure, and the old block stays as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);

// The block's data, or null for an unknown handle.
LPVOID GlobalLock(HGLOBAL block);

// TRUE while a moveable block is still locked after this call; FALSE once it is unlocked, for a
// fixed block and for an unknown handle.
BOOL GlobalUnlock(HGLOBAL block);

// The size asked for, or 0 for an unknown handle.
size_t GlobalSize(HGLOBAL block);

// Null once the block is freed (also for a null handle); the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
