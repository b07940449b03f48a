#pragma once
// The messages the control bar sends to its parent window, the control, with SendMessage on the
// bar's window thread. Their numbers are fixed: the control's message map and its hosts rely on
// them.
#include "platform/ui/Messages.h"

constexpr UINT WM_CTL_PLAY = WM_USER + 1;         // play/pause button released while it offers Play
constexpr UINT WM_CTL_PAUSE = WM_USER + 2;        // the same while it offers Pause
constexpr UINT WM_CTL_STOP = WM_USER + 3;         // stop button released
constexpr UINT WM_CTL_SEEK = WM_USER + 4;         // thumb released; the control reads GetPosition
constexpr UINT WM_CTL_SEEKTRACK = WM_USER + 5;    // thumb dragged; wParam = position in seconds
constexpr UINT WM_CTL_VOLUMEPOPUP = WM_USER + 7;  // volume button released; wParam = 1 unless muted
// Released after track messages without WM_CTL_SEEK (at the last seek's position, or over
// another item): the scrub ends where the player is. Outside the fixed numbers.
constexpr UINT WM_CTL_SEEKEND = WM_USER + 0x40;

// The bar's blink timer, on its own window.
constexpr UINT_PTR IDT_BLINK = 1025;
constexpr UINT BLINK_PERIOD_MS = 500;
