#pragma once
// The class library's scroll-bar window. WM_VSCROLL names the control that scrolled; a handler
// gets it as a CScrollBar when the control's object is one (the slider of the volume popup is a
// trackbar, not a scroll bar, so its handler gets null and reads the position instead).
#include "platform/ui/CWnd.h"

class CScrollBar : public CWnd {};
