#pragma once
// The class library's temporary wrappers: FromHandle on a handle that no C++ object holds gives
// a CDC or CGdiObject owned by a per-thread map, as the class library does. A wrapper lives
// until its handle is deleted (or its DC released), or until its thread ends. Safe from any
// thread; each thread gets wrappers of its own.
#include "platform/core/Types.h"

class CDC;
class CGdiObject;

namespace plat {

// Null for a handle the drawing table does not know.
CDC* TemporaryDC(HDC dc);
// A CPen, CBrush, CFont, CBitmap or CPalette as the object is; null for an unknown handle.
CGdiObject* TemporaryGdiObject(HGDIOBJ object);

// Frees every thread's wrapper of a handle that is going away.
void ForgetWrappers(const void* handle);

}  // namespace plat
