#pragma once
// The sizes the window system works with: the screen, the non-client parts of framed windows and
// the double-click limits. Framed windows measure as on the platform's classic look at 96 dpi,
// so a window rectangle means the same number of pixels as there: an 18-pixel caption bar with a
// 1-pixel line under it (SM_CYCAPTION 19), dialog frames of 3 pixels, thin borders of 1, sizing
// frames of 4. A second press of the same button on the same window is a double click when it
// comes at most 500 ms after the first (on the layer's clock) and at most 2 pixels from it each
// way (the 4 x 4 double-click rectangle), for classes with CS_DBLCLKS. Any thread.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;

// 0 for an index the layer does not know.
int GetSystemMetrics(int index);

// The longest time between the presses of a double click, in milliseconds: 500.
UINT GetDoubleClickTime();

// Grows a client rectangle to the window rectangle a window of these styles has around it.
// `menu` must be FALSE: the layer's windows have no menu bar.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
