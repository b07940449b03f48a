#pragma once
// What GDI reports about the screen (GetDeviceCaps): true colour at 96 pixels per inch, and the
// screen's size, which the window system sets once it knows its presenter. Safe from any thread.
#include "platform/core/Geometry.h"

namespace plat {

constexpr int kPixelsPerInch = 96;

// Until the window system sets it, the screen counts as 1024 x 768.
void SetScreenSize(CSize size);
CSize ScreenSize();

}  // namespace plat
