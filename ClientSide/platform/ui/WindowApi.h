#pragma once
// Windows: creating and destroying them, the tree of parents, owners and children, z-order,
// showing, moving and sizing, text and enabling. Queries are safe from any thread. Destroying
// belongs to the window's own thread; showing, moving and z-order changes asked for on another
// thread are carried out on the window's thread, which the caller waits for.
//
// A window rectangle includes the frame and caption the layer draws for WS_CAPTION, WS_BORDER,
// WS_THICKFRAME, WS_DLGFRAME and WS_EX_DLGMODALFRAME (see SystemMetrics.h). Child windows are
// placed in their parent's client coordinates, top-level windows on the screen.
#include "platform/ui/Messages.h"
#include "platform/ui/WindowStyles.h"

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;  // for child windows: the child id
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTA CREATESTRUCT;
typedef CREATESTRUCTA* LPCREATESTRUCT;

struct WINDOWPLACEMENT {
  UINT length;  // must be sizeof(WINDOWPLACEMENT), 44
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT has the platform's layout");

// Creation sends WM_NCCREATE and WM_CREATE (either refusing ends the window with WM_NCDESTROY and
// gives null), then WM_SIZE and WM_MOVE, then shows the window if WS_VISIBLE asks for it. A
// WS_CHILD window needs a parent; any other window is top-level, owned by the parent's top-level
// window when a parent is given. Windows with neither WS_CHILD nor WS_POPUP get WS_CAPTION and
// WS_CLIPSIBLINGS. The calling thread owns the window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, instance,
                         param);
}

// Destroys the windows the window owns, hides it, sends WM_DESTROY to it and then to its
// children (parents first), then WM_NCDESTROY to the children and last to it. FALSE for a stale
// window, one being destroyed, or one of another thread.
BOOL DestroyWindow(HWND window);

BOOL IsWindow(HWND window);
// The screen's window: the parent of top-level windows. Its rectangle is the presenter's screen.
HWND GetDesktopWindow();
// A child's parent; a top-level window's owner (null without one).
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
BOOL IsChild(HWND parent, HWND window);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);

// Visible when it and each of its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
// SW_HIDE hides; the other commands show, and SW_SHOW, SW_SHOWNORMAL and SW_RESTORE also
// activate a top-level window. WM_SHOWWINDOW comes first when visibility changes. Gives whether
// the window was visible.
BOOL ShowWindow(HWND window, int command);
// Moves, sizes, reorders, shows or hides as the SWP_ flags say; WM_MOVE and WM_SIZE follow a
// change of place or size. A top-level window is activated unless SWP_NOACTIVATE (or it ends
// hidden). `insertAfter` is HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

BOOL GetClientRect(HWND window, LPRECT rect);
// Screen coordinates, frame included.
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);

// WM_ENABLE follows a change. Gives whether the window was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, so a window class may keep its own text.
BOOL SetWindowTextA(HWND window, LPCSTR text);
inline BOOL SetWindowText(HWND window, LPCSTR text) { return SetWindowTextA(window, text); }
int GetWindowTextA(HWND window, LPSTR buffer, int bufferMax);
inline int GetWindowText(HWND window, LPSTR buffer, int bufferMax) { return GetWindowTextA(window, buffer, bufferMax); }
int GetWindowTextLengthA(HWND window);
inline int GetWindowTextLength(HWND window) { return GetWindowTextLengthA(window); }

// GWL_STYLE, GWL_EXSTYLE, GWLP_ID, GWLP_USERDATA, GWLP_WNDPROC and GWLP_HINSTANCE (read only).
// Setting gives the old value; 0 for an unknown field or a stale window. Setting the procedure
// subclasses the window: the old procedure comes back for the new one to call.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
inline LONG_PTR GetWindowLongPtr(HWND window, int index) { return GetWindowLongPtrA(window, index); }
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  return SetWindowLongPtrA(window, index, value);
}

// The layer has no minimised or maximised windows: the placement is always SW_SHOWNORMAL with
// minimised and maximised positions of (-1, -1), and rcNormalPosition is the window rectangle in
// the parent's client coordinates (the screen for a top-level window). Setting moves the window
// to rcNormalPosition and then shows it with showCmd. FALSE unless length is 44.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

// TRUE when the point lies in the rectangle (right and bottom edges excluded).
BOOL PtInRect(const RECT* rect, POINT point);
