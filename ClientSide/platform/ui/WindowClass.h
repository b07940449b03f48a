#pragma once
// Window classes: the procedure, class styles, cursor and background that windows created with a
// class name share. Classes are process-wide and live until the process ends; names compare
// ignoring case. Safe from any thread.
#include <memory>
#include <string>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowStyles.h"

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;  // accepted and ignored: nothing of the layer keeps per-class extra bytes
  int cbWndExtra;  // accepted and ignored likewise
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // null: WM_ERASEBKGND leaves the background to the window
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef WNDCLASSA WNDCLASS;

// The class's atom, or 0 for a missing procedure or name, or a name already registered.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
inline ATOM RegisterClass(const WNDCLASSA* windowClass) { return RegisterClassA(windowClass); }

// The class library's classes made from their properties: the same properties give the same
// class. The name stays valid for the life of the process.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);

namespace plat {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// The class registered under `name` (text, or an atom as MAKEINTRESOURCE gives it); null when
// there is none.
std::shared_ptr<const WindowClass> FindWindowClass(LPCSTR name);

// The framework's class for CWnd::Create without a class name: double clicks, a full repaint
// after any size change, the arrow cursor and no background brush.
std::shared_ptr<const WindowClass> DefaultChildWindowClass();

}  // namespace plat
