#pragma once
// Where window creation meets the class library: while CWnd::CreateEx runs, the window it makes
// belongs to that CWnd from before its first message, so WM_NCCREATE and WM_CREATE already reach
// CWnd::WindowProc. The calling thread is the creating one.
#include "platform/ui/Messages.h"

class CWnd;

namespace plat {

// Makes `wnd` the object of the next window this thread creates (null: none).
void SetWndBeingCreated(CWnd* wnd);

// Called by window creation for a window that has heard nothing yet.
void AttachWndBeingCreated(HWND window);

}  // namespace plat
