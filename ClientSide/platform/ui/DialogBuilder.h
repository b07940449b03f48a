#pragma once
// Turns dialog templates into windows: the frame (dialog class, DS_MODALFRAME as the modal
// frame, sized from dialog units with the frame around the client area), then each control in
// tab order, then WM_INITDIALOG, then centring over the owner for a template without a position.
// Runs on the thread that will own the dialog.
#include "platform/core/Geometry.h"
#include "platform/ui/DialogTemplate.h"

class CWnd;

namespace plat {

// The platform's base units of the 8-point dialog font: a dialog unit is a quarter of 6 pixels
// across and an eighth of 13 pixels down.
constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

CRect DialogUnitsToPixels(int x, int y, int cx, int cy);

// The frame of a dialog with this client rectangle (pixels: the parent's client coordinates for
// WS_CHILD, else the screen), created through `wnd` when given so that object becomes the
// window's permanent object. Hidden whatever `style` says. Null on failure.
HWND CreateDialogFrame(CWnd* wnd, DWORD style, DWORD exStyle, LPCSTR caption, const CRect& client, HWND parent);

// A control of the dialog, in its client coordinates (pixels). Null on failure.
HWND CreateDialogItem(HWND dialog, LPCSTR windowClass, LPCSTR text, int id, DWORD style, DWORD exStyle,
                      const CRect& rect);

// The whole dialog from its template: frame, controls (statics with SS_ICON get the module's
// icon), WM_INITDIALOG with `initParam`, then centring when the template gives no position.
// Left hidden; the caller shows it. Null, with nothing left behind, when any part fails.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND parent, CWnd* wnd,
                              LPARAM initParam);

// Centres a top-level window over `over` (its window rectangle), or over the screen when that is
// null, keeping it on the screen.
void CentreWindow(HWND window, HWND over);

}  // namespace plat
