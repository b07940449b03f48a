// What a window does with a message it leaves to the system.
#include <algorithm>
#include <cstring>

#include "platform/core/Threads.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/SizeMoveLoop.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// The parent of a child window, for messages a child passes up; null for other windows.
HWND ParentToAsk(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  // The desktop counts as no parent, so a message passed upwards ends at the last real window. The
  // lock is dropped on return, before the caller sends anything to the handle.
  if (!record || !(record->style & WS_CHILD) || !record->parent || record->parent->isDesktop) return nullptr;
  return record->parent->handle;
}

// Measures from the window's outer top-left corner, since the frame takes part in the test: with
// the window at (100, 50) and the mouse at screen (110, 55), the point tested is (10, 5).
LRESULT HitTest(HWND window, LPARAM lParam) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  if (!record) return HTNOWHERE;
  CPoint point = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) - WindowScreenOrigin(*record);
  return NonClientHitTest(record->style, record->exStyle, record->rect.Size(), point);
}

// The double arrow over a sizing edge or corner, the arrow elsewhere outside the client area.
LPCSTR NonClientCursor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

// The parent has the first say, then the class cursor of the window under the mouse (wParam)
// shows in its client area and the arrow elsewhere.
LRESULT SetCursorFor(HWND window, WPARAM wParam, LPARAM lParam) {
  // When the parent also leaves the message to this default, it asks its own parent in turn, so
  // the outermost ancestor decides first and a nonzero answer stops the windows below it.
  if (HWND parent = ParentToAsk(window))
    if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // Taken through short so that a negative hit code keeps its sign: 0xFFFF becomes -1, not 65535.
  LRESULT hit = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
  if (hit != HTCLIENT) {
    SetCursor(LoadCursorA(nullptr, NonClientCursor(hit)));
    return FALSE;
  }
  HCURSOR cursor = nullptr;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* under = system.Find(reinterpret_cast<HWND>(wParam));
    if (under && under->windowClass) cursor = under->windowClass->cursor;
  }
  // Without a class cursor the shape stays as it is, and FALSE tells the sender that none was
  // chosen.
  if (!cursor) return FALSE;
  SetCursor(cursor);
  return TRUE;
}

// Brush and client rectangle are copied under the lock, and the filling happens after it.
// BeginPaint turns the 0 for a class without a brush into fErase TRUE, which tells the painter
// that the background is still to be drawn.
LRESULT EraseBackground(HWND window, HDC dc) {
  HBRUSH brush = nullptr;
  CRect client;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || !record->windowClass) return 0;
    brush = record->windowClass->background;
    client = ClientRectOf(*record);
  }
  if (!brush) return 0;
  FillRect(dc, &client, brush);
  return 1;
}

// BeginPaint has to run although nothing is drawn here: it clears the invalid area and has the
// background erased. When it gives no DC there is nothing for EndPaint to release.
LRESULT Paint(HWND window) {
  PAINTSTRUCT paint;
  if (BeginPaint(window, &paint)) EndPaint(window, &paint);
  return 0;
}

// Stores the text, a null one as empty, and decides under the lock what must be shown; the drawing
// and the presenter call wait until the lock is released.
LRESULT SetText(HWND window, LPCSTR text, bool redrawCaption) {
  bool retitle = false;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record) return FALSE;
    record->text = text ? text : "";
    // WS_CAPTION is made of two bits, so the test compares with the whole mask; a window with just
    // a border has one of them and no caption to redraw.
    redrawCaption = redrawCaption && (record->style & WS_CAPTION) == WS_CAPTION;
    // The desktop's title of a shown top-level window follows its text.
    retitle = record->IsTopLevel() && record->shown && record->threadId == GetCurrentThreadId();
  }
  if (redrawCaption) DrawNonClient(window);
  if (retitle) WindowPresenter().SetWindowTitle(window, text ? text : "");
  return TRUE;
}

LRESULT GetText(HWND window, WPARAM bufferMax, LPSTR buffer) {
  // A size of 0 has to leave here, because bufferMax - 1 would wrap round to a huge count below.
  if (!buffer || bufferMax == 0) return 0;
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  if (!record) return 0;
  // The size includes the terminator: "Hello" with a bufferMax of 4 copies min(5, 3) = 3
  // characters, puts the terminator at index 3 and returns 3.
  size_t length = std::min<size_t>(record->text.size(), bufferMax - 1);
  std::memcpy(buffer, record->text.data(), length);
  buffer[length] = '\0';
  return static_cast<LRESULT>(length);
}

// Leaves out the terminator, so a buffer for WM_GETTEXT needs one byte more than this.
LRESULT TextLength(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  return record ? static_cast<LRESULT>(record->text.size()) : 0;
}

// The context menu from the keyboard: at (-1, -1), which says "no mouse position".
void KeyboardContextMenu(HWND window) {
  SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(0xFFFF, 0xFFFF));
}

}  // namespace
}  // namespace plat

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (create && create->lpszName) plat::SetText(window, create->lpszName, false);
      return TRUE;
    }
    case WM_NCHITTEST: return plat::HitTest(window, lParam);
    case WM_SETCURSOR: return plat::SetCursorFor(window, wParam, lParam);
    case WM_MOUSEACTIVATE:
      // A nonzero answer from an ancestor replaces the default, so a parent can refuse the
      // activation for its children.
      if (HWND parent = plat::ParentToAsk(window))
        if (LRESULT answer = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      return MA_ACTIVATE;
    case WM_ERASEBKGND: return plat::EraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return plat::Paint(window);
    case WM_NCACTIVATE:
      plat::DrawNonClient(window);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(window);
      return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCLBUTTONDOWN:
      plat::NonClientPress(window, static_cast<LRESULT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits can carry a detail such as the edge being sized, so 0xF008 still matches
      // SC_SIZE (0xF000). The loop gets wParam unmasked and can read that detail.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
        case SC_MOVE:
        case SC_SIZE: plat::RunSizeMoveLoop(window, wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); break;
        default: break;
      }
      return 0;
    case WM_SETTEXT: return plat::SetText(window, reinterpret_cast<LPCSTR>(lParam), true);
    case WM_GETTEXT: return plat::GetText(window, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return plat::TextLength(window);
    case WM_RBUTTONUP: {
      // The button message has client coordinates and WM_CONTEXTMENU takes screen ones, hence the
      // conversion.
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(window, &point);
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), PointToLParam(point.x, point.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // wParam goes up unchanged, so for WM_CONTEXTMENU an ancestor still learns which window was
      // clicked.
      if (HWND parent = plat::ParentToAsk(window)) return SendMessageA(parent, message, wParam, lParam);
      return 0;
    // Bit 29 of lParam says that Alt was down, which a WM_SYSKEYDOWN alone does not prove, as F10
    // arrives this way without Alt. The close is posted, so it runs after this key message is
    // finished.
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) plat::KeyboardContextMenu(window);
      // Alt+F4 closes the top-level window, as its close box does.
      if (wParam == VK_F4 && (static_cast<uintptr_t>(lParam) & (1u << 29)))
        if (HWND closable = plat::ClosableTopLevel(window)) PostMessageA(closable, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_APPS) plat::KeyboardContextMenu(window);
      return 0;
    default: return 0;
  }
}
