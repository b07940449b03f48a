#pragma once
// Resource names that are numbers: a resource id in a string pointer's clothes, as the platform's
// LoadCursor, LoadIcon and their kind take it. Plain macros and a test: any thread.
#include <cstdint>

#include "platform/core/Types.h"

#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEA(id)

// A name whose pointer value fits in 16 bits is an id, never text.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }
