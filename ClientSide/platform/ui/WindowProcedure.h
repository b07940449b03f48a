#pragma once
// Calling window procedures. Every call the window system makes goes through here, so nesting is
// counted per thread and refused beyond a limit (a procedure that sends itself messages without
// end fails its send with 0 instead of overflowing the stack). Calling thread: the window's owner.
#include "platform/ui/Messages.h"

namespace plat {

constexpr int kMaxProcedureNesting = 64;

// 0 without calling for a stale window, one of another thread, or a call nested too deep.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs `procedure` for the window with the same nesting count.
LRESULT CallCounted(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat
