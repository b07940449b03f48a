#pragma once
// The window system's record of one window: its class, procedure, styles, place in the tree,
// geometry, invalid area and, for a top-level window, its backing store. The handle table owns
// the records (WindowSystem.h); every field below is guarded by the window system's lock, and
// tree pointers are valid only while it is held.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RectList.h"
#include "platform/ui/WindowClass.h"

class CWnd;

namespace plat {

struct ThreadQueue;

enum class WindowLife {
  Creating,    // made, not yet through WM_CREATE
  Alive,
  Destroying,  // between WM_DESTROY and WM_NCDESTROY: no new input, paint or timers
};

struct Window {
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND handle = nullptr;
  bool isDesktop = false;
  DWORD threadId = 0;                   // the owner thread: only it runs the procedure
  std::shared_ptr<ThreadQueue> queue;   // the owner thread's queue
  std::shared_ptr<const WindowClass> windowClass;
  HINSTANCE instance = nullptr;

  WNDPROC procedure = nullptr;
  CWnd* permanent = nullptr;            // the CWnd the window was created or subclassed by
  std::unique_ptr<CWnd> temporary;      // what CWnd::FromHandle hands out for other windows
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;                          // child windows: the control id
  std::string text;
  LONG_PTR userData = 0;
  WindowLife life = WindowLife::Creating;

  Window* parent = nullptr;             // the desktop for top-level windows
  HWND owner = nullptr;                 // top-level windows: the window they belong to
  std::vector<Window*> children;        // the top of the z-order first
  CRect rect;                           // window rectangle in the parent's client coordinates

  RectList invalid;                     // client coordinates
  bool erase = false;                   // the next BeginPaint sends WM_ERASEBKGND
  bool frameInvalid = false;            // the next BeginPaint redraws the frame first

  // Top-level windows only.
  std::shared_ptr<Surface> surface;     // frame included; its own mutex guards the pixels
  bool shown = false;                   // the presenter shows it
  CRect unpresented;                    // surface pixels drawn on another thread, not yet presented

  bool IsTopLevel() const { return parent && parent->isDesktop; }
  bool NeedsPaint() const { return !invalid.IsEmpty() || frameInvalid; }
};

}  // namespace plat
