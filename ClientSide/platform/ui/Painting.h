#pragma once
// Invalid areas, painting and window DCs. A window's invalid area is the union of the rectangles
// invalidated since it was last painted (an exact list of rectangles, up to 32 pieces, then their
// bounding box); WM_PAINT comes for a visible window while the area is not empty, and BeginPaint
// hands over the area's bounding box as rcPaint with a DC clipped to the area itself. Invalidating
// and window DCs work from any thread (a DC holds its top-level window's backing store locked
// while it is out); BeginPaint and EndPaint belong to the window's thread, in its WM_PAINT.
#include "platform/ui/Messages.h"
#include "platform/ui/WindowStyles.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;   // TRUE: WM_ERASEBKGND did not erase, the painter should
  RECT rcPaint;  // client coordinates
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Adds the rectangle (client coordinates; null: the whole client area) to the invalid area; with
// `erase` the next BeginPaint erases first. Children come along when the window does not have
// WS_CLIPCHILDREN. FALSE for a null or stale window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);

// RDW_INVALIDATE / RDW_VALIDATE with RDW_ERASE / RDW_NOERASE change the invalid area as above;
// RDW_ALLCHILDREN / RDW_NOCHILDREN say whether children come along; RDW_FRAME redraws the frame;
// RDW_UPDATENOW paints what is invalid before it returns: called from another thread it makes the
// window's thread paint and waits for it. Regions are not offered: a non-null `region` fails.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
// Paints the window and its children now if they are invalid.
BOOL UpdateWindow(HWND window);

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// A DC on the client area (GetDC) or the whole window (GetWindowDC), clipped to what is visible.
// GetDC(NULL) is the screen's DC: true colour, for compatible DCs and bitmaps; drawing on it shows
// nothing. Each DC goes back with ReleaseDC on the thread that got it.
// Null for a stale window.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// 1 when the DC was the window's and is released, else 0. What was drawn reaches the presenter.
int ReleaseDC(HWND window, HDC dc);
