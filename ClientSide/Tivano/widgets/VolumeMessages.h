#pragma once
// The messages the volume popup (and the control's volume keys) send to the control: a new
// volume, 0 to 100 in wParam, and a new mute state, 1 or 0 in wParam. lParam is 0. Constants.
#include "platform/ui/Messages.h"

constexpr UINT WM_CTL_SETVOLUME = WM_USER + 15;  // 0x40F
constexpr UINT WM_CTL_SETMUTE = WM_USER + 16;    // 0x410
