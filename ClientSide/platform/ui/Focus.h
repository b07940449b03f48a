#pragma once
// Mouse capture, keyboard focus and the active window. Each is one for the whole process (the
// layer has one user at one screen). Changing one sends the platform's messages to the windows
// concerned, each on its own thread. Safe from any thread.
#include "platform/ui/Messages.h"

// The captured window gets every mouse message, also over other windows and outside its own,
// in its client coordinates (which may be negative), and no WM_SETCURSOR meanwhile. The window
// that held the capture gets WM_CAPTURECHANGED. Gives the window that held it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The window losing the focus gets WM_KILLFOCUS, the one getting it WM_SETFOCUS; a window whose
// top-level window is not active activates it first. Null takes the focus away. Gives the
// window that had it, or null for a stale window (and nothing changes).
HWND SetFocus(HWND window);
HWND GetFocus();

// `window` must be a top-level window. Gives the window that was active, or null.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();

// Negative (the high bit set) while the key is down, as the keyboard was last seen by the
// window system's input.
short GetKeyState(int virtualKey);
