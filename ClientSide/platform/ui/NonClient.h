#pragma once
// The non-client area of framed windows: how wide each edge is for a set of styles, where a
// point falls (caption, close box, sizing edges and corners), and drawing the frame, caption and
// close box through a window DC. The layer draws these itself, so they look and measure the same
// in every presenter; the desktop's windows stay undecorated.
#include "platform/core/Geometry.h"
#include "platform/ui/Messages.h"

namespace plat {

struct Window;

struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

constexpr int kCaptionHeight = 19;  // the 18-pixel bar and the line under it
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kThinBorder = 1;
// The smallest window a sizing drag leaves (the classic look's minimum tracking size).
constexpr int kMinTrackWidth = 112;
constexpr int kMinTrackHeight = 27;

enum class CloseBoxLook { Up, Pressed };

FrameInsets NonClientInsets(DWORD style, DWORD exStyle);

// The hit-test code of a point in window coordinates (the window rectangle's top-left at 0, 0).
// A caption with a system menu (WS_SYSMENU) has a close box at its right end (HTCLOSE); a sizing
// frame (WS_THICKFRAME) answers HTLEFT to HTBOTTOMRIGHT, the corners reaching a caption's height
// along each edge.
LRESULT NonClientHitTest(DWORD style, DWORD exStyle, CSize windowSize, CPoint point);

// The close box in window coordinates; empty for styles without one.
CRect CloseBoxRect(DWORD style, DWORD exStyle, CSize windowSize);

// The top-level window of `window` when it offers to be closed (it has a system menu), else
// null: the desktop's close requests and Alt+F4 reach only such windows. Call without the window
// system's lock.
HWND ClosableTopLevel(HWND window);

// Redraws the frame and caption of `window` on its own thread (elsewhere: nothing), in the
// active or inactive colours as its top-level window is active or not, the close box as `box`.
void DrawNonClient(HWND window, CloseBoxLook box = CloseBoxLook::Up);

}  // namespace plat
