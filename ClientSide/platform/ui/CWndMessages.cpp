// CWnd::WindowProc: the messages that have handler virtuals go to them, the rest to
// DefWindowProc. Every handler's default is the default processing of its message.
#include "platform/gdi/CDC.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CWnd.h"

namespace {

// The words are read as signed, since a point can lie left of or above the origin: a low word of
// 0xFFFE gives x = -2, not 65534.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }
UINT FlagsOf(WPARAM wParam) { return static_cast<UINT>(wParam); }

}  // namespace

// Unpacks the parameters for each handler. For handlers without a result the answer is a fixed 0,
// even when the default processing they ran gave something else.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE:
      // Width is the low word and height the high word: lParam 0x01E00280 gives 640 by 480. The
      // cast to short makes words from 0x8000 up negative.
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_COMMAND:
      // Without a command map nothing handles a command here, so it gets the default processing.
      if (OnCommand(wParam, lParam)) return 1;
      return DefWindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE: OnMouseMove(FlagsOf(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(FlagsOf(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(FlagsOf(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(FlagsOf(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(FlagsOf(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(FlagsOf(wParam), PointOf(lParam)); return 0;
    // An lParam of -1 arrives as the point (-1, -1). The window pointer is null when wParam names
    // no known window.
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); return 0;
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_VSCROLL:
      // Only a permanent CScrollBar gets through; a null handle, a window without a permanent
      // object or another control such as a CSliderCtrl gives null, so overrides must test the
      // pointer. The position carries just 16 bits.
      OnVScroll(LOWORD(wParam), HIWORD(wParam),
                dynamic_cast<CScrollBar*>(FromHandlePermanent(reinterpret_cast<HWND>(lParam))));
      return 0;
    case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return 0;
    default: return DefWindowProc(message, wParam, lParam);
  }
}

// The defaults that call Default work from the recorded message, not from their arguments, so an
// override that passes changed arguments to the base handler does not alter the default
// processing.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// Leaves out Default on purpose: WindowProc runs the default processing itself on FALSE, and doing
// both would process the command twice.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
