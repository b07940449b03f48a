#include "platform/ui/SizeMoveLoop.h"

#include <algorithm>
#include <functional>

#include "platform/ui/Focus.h"
#include "platform/ui/FullScreen.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/NonClient.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

enum class TrackEnd { Released, Cancelled };

struct Tracked {
  TrackEnd end = TrackEnd::Cancelled;
  CPoint released;  // where the button came up
};

// Follows the mouse with the capture on `window` until the left button comes up, or Escape, a
// lost capture, a cancelled thread or WM_QUIT ends it (WM_QUIT is posted again for the loop
// outside). `moved` hears of every move, on the screen.
Tracked TrackMouse(HWND window, const std::function<void(CPoint)>& moved) {
  SetCapture(window);
  Tracked tracked;
  MSG message{};
  while (GetCapture() == window) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    if (message.message == WM_MOUSEMOVE && message.hwnd == window) {
      moved(CPoint(message.pt.x, message.pt.y));
      continue;
    }
    if (message.message == WM_LBUTTONUP) {
      tracked = Tracked{TrackEnd::Released, CPoint(message.pt.x, message.pt.y)};
      break;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (GetCapture() == window) ReleaseCapture();
  return tracked;
}

// The window's rectangle on the screen when it is a top-level window that is not full screen.
bool MovableRect(HWND window, CRect& rect) {
  if (WindowScreenMode(window) == ScreenMode::FullScreen) return false;
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  if (!record || !record->IsTopLevel()) return false;
  rect = CRect(WindowScreenOrigin(*record), record->rect.Size());
  return true;
}

CRect CloseBoxOnScreen(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  if (!record) return CRect();
  CRect box = CloseBoxRect(record->style, record->exStyle, record->rect.Size());
  CPoint origin = WindowScreenOrigin(*record);
  box.OffsetRect(origin.x, origin.y);
  return box;
}

// The rectangle after dragging `edge` (a WMSZ_ code) by `delta`, no smaller than the minimum
// tracking size (or the window's own size, when it started smaller).
CRect Sized(const CRect& original, WPARAM edge, CPoint delta) {
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  int minWidth = std::min(kMinTrackWidth, original.Width());
  int minHeight = std::min(kMinTrackHeight, original.Height());
  CRect r = original;
  if (left) r.left = std::min(original.left + delta.x, original.right - minWidth);
  if (right) r.right = std::max(original.right + delta.x, original.left + minWidth);
  if (top) r.top = std::min(original.top + delta.y, original.bottom - minHeight);
  if (bottom) r.bottom = std::max(original.bottom + delta.y, original.top + minHeight);
  return r;
}

void Place(HWND window, const CRect& rect) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Holds the close box down while the pointer is over it; true when the button came up there.
bool TrackCloseBox(HWND window) {
  bool over = true;
  DrawNonClient(window, CloseBoxLook::Pressed);
  Tracked tracked = TrackMouse(window, [&](CPoint screen) {
    bool now = CloseBoxOnScreen(window).PtInRect(screen);
    if (now == over) return;
    over = now;
    DrawNonClient(window, over ? CloseBoxLook::Pressed : CloseBoxLook::Up);
  });
  if (over) DrawNonClient(window, CloseBoxLook::Up);
  return tracked.end == TrackEnd::Released && CloseBoxOnScreen(window).PtInRect(tracked.released);
}

}  // namespace

void NonClientPress(HWND window, LRESULT hit, CPoint screen) {
  LPARAM point = PointToLParam(screen.x, screen.y);
  if (hit == HTCAPTION) {
    SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, point);
  } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), point);
  } else if (hit == HTCLOSE && TrackCloseBox(window)) {
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, point);
  }
}

void RunSizeMoveLoop(HWND window, WPARAM command, CPoint screen) {
  CRect original;
  if (!MovableRect(window, original)) return;
  const bool moving = (command & 0xFFF0) == SC_MOVE;
  const WPARAM edge = command & 0x0F;
  if (!moving && (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)) return;
  SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
  CRect placed = original;
  Tracked tracked = TrackMouse(window, [&](CPoint now) {
    CPoint delta = now - screen;
    CRect proposed = moving ? CRect(original.TopLeft() + delta, original.Size()) : Sized(original, edge, delta);
    SendMessageA(window, moving ? WM_MOVING : WM_SIZING, moving ? 0 : edge, reinterpret_cast<LPARAM>(&proposed));
    if (proposed == placed) return;
    placed = proposed;
    Place(window, placed);
  });
  if (tracked.end == TrackEnd::Cancelled && IsWindow(window) && placed != original) Place(window, original);
  SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace plat
