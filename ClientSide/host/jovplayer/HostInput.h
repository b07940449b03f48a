#pragma once
// Input the container gives the way a user at the screen would: mouse input at a point of a
// window's client area and keys to the focused window go through the window system's screen
// input (hit-testing, capture, double clicks), and the call returns once the UI thread has
// taken and handled all of it, so whatever it caused (a menu command too) has happened; while a
// popup menu is up the call returns at once and the menu's loop takes the input after it. UI
// thread only.
#include "platform/core/Geometry.h"
#include "platform/display/ScreenInput.h"

namespace jovplayer {

enum class MouseAction { Move, LeftDown, LeftUp, RightDown, RightUp };

void SendMouse(HWND window, CPoint client, MouseAction action);
// `count` clicks in a row (2: a double click).
void SendClick(HWND window, CPoint client, plat::MouseButton button, int count);
// Key down and up of a virtual key.
void SendKey(UINT virtualKey);
// Runs the thread's messages until no mouse or key input is left for it, then the commands the
// input chose; nothing while a popup menu is up.
void WaitForInputTaken();
// A menu's choice reaches its window as a posted WM_COMMAND; this runs the ones posted so far,
// ahead of the requests that came meanwhile, so a command runs before its request's answer.
void RunPostedCommands();
// Whether mouse or key input, or a character a key made, is still waiting in the calling thread's
// queue. Like any peek it first handles the messages other threads have sent, which may run a
// modal loop (the error dialog of an open) before it answers.
bool HasInputLeft();
// Whether mouse or key input is queued, asked without handling anything: for callers that must
// not end up inside another loop while they decide, since what they hold would wait for it.
bool HasInputQueued();

}  // namespace jovplayer
