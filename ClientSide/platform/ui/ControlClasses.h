#pragma once
// The window procedures of the layer's control classes and the class names dialog templates
// use. DialogManager registers them (EnsureDialogClasses); each runs on its window's thread.
#include "platform/ui/Messages.h"

constexpr const char* kButtonClassName = "Button";
constexpr const char* kStaticClassName = "Static";
constexpr const char* kEditClassName = "Edit";
constexpr const char* kTrackbarClassName = "msctls_trackbar32";
constexpr const char* kAnimateClassName = "SysAnimate32";

namespace plat {

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AnimateProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat
