#pragma once
// The non-client area of framed windows: how wide each edge is for a set of styles, where a
// point falls, and drawing the frame and caption through a window DC. The layer draws these
// itself, so they look and measure the same in every presenter.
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

FrameInsets NonClientInsets(DWORD style, DWORD exStyle);

// The hit-test code of a point in window coordinates (the window rectangle's top-left at 0, 0).
LRESULT NonClientHitTest(DWORD style, DWORD exStyle, CSize windowSize, CPoint point);

// Redraws the frame and caption of `window` on its own thread (elsewhere: nothing), in the
// active or inactive colours as its top-level window is active or not.
void DrawNonClient(HWND window);

}  // namespace plat
