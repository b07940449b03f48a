// Reading the window tree and a window's geometry and fields; any thread.
#include <algorithm>
#include <utility>

#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// The desktop's rectangle follows the presenter's screen, which may change size; it is read
// before the lock is taken, since the presenter is never called under it.
void RefreshDesktop() {
  CSize screen = WindowPresenter().ScreenSize();
  auto lock = WindowSystem::Instance().Lock();
  WindowSystem::Instance().Desktop().rect = CRect(CPoint(0, 0), screen);
}

// Runs `read` on the record with the lock held, or returns `otherwise` for a handle not in the
// table. The lock is a plain std::mutex, so `read` must not call anything that takes it again,
// such as IsWindow or SendMessageA. The type of `otherwise` comes from the lambda's result, which
// lets callers pass a bare nullptr.
template <typename Read>
auto WithWindow(HWND window, Read read, decltype(read(std::declval<Window&>())) otherwise) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  return record ? read(*record) : otherwise;
}

}  // namespace
}  // namespace plat

BOOL IsWindow(HWND window) {
  return plat::WithWindow(window, [](plat::Window&) { return TRUE; }, FALSE);
}

HWND GetDesktopWindow() {
  auto lock = plat::WindowSystem::Instance().Lock();
  return plat::WindowSystem::Instance().Desktop().handle;
}

// A child answers with its parent, another window with its owner. A top-level window without an
// owner therefore gives null, not the desktop.
HWND GetParent(HWND window) {
  return plat::WithWindow(window, [](plat::Window& w) -> HWND {
    if (w.isDesktop) return nullptr;
    if (w.style & WS_CHILD) return w.parent ? w.parent->handle : nullptr;
    return w.owner;
  }, nullptr);
}

// Children are stored from the top of the z-order down. With siblings A, B, C, asking from B gives
// A for first and previous, and C for last and next.
HWND GetWindow(HWND window, UINT relation) {
  return plat::WithWindow(window, [relation](plat::Window& w) -> HWND {
    if (relation == GW_CHILD) return w.children.empty() ? nullptr : w.children.front()->handle;
    if (relation == GW_OWNER) return w.owner;
    if (!w.parent) return nullptr;
    const std::vector<plat::Window*>& siblings = w.parent->children;
    // The search is sure to succeed, because LinkWindow and UnlinkWindow change the parent pointer
    // and the sibling list together. That is why `self` is used without a check against end().
    auto self = std::find(siblings.begin(), siblings.end(), &w);
    switch (relation) {
      case GW_HWNDFIRST: return siblings.front()->handle;
      case GW_HWNDLAST: return siblings.back()->handle;
      case GW_HWNDNEXT: return self + 1 == siblings.end() ? nullptr : (*(self + 1))->handle;
      case GW_HWNDPREV: return self == siblings.begin() ? nullptr : (*(self - 1))->handle;
      default: return nullptr;
    }
  }, nullptr);
}

// Climbs only while the windows have WS_CHILD, so a popup is not a child of its owner, nor a
// top-level window a child of the desktop. A window is not its own child. The lock is taken
// directly because two records are needed at once.
BOOL IsChild(HWND parent, HWND window) {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  plat::Window* ancestor = system.Find(parent);
  plat::Window* record = system.Find(window);
  if (!ancestor || !record || ancestor == record) return FALSE;
  for (plat::Window* w = record; w && (w->style & WS_CHILD); w = w->parent)
    if (w->parent == ancestor) return TRUE;
  return FALSE;
}

// Looks at direct children only; if two share an id, the one higher in the z-order wins.
HWND GetDlgItem(HWND parent, int id) {
  return plat::WithWindow(parent, [id](plat::Window& w) -> HWND {
    for (plat::Window* child : w.children)
      if ((child->style & WS_CHILD) && child->id == static_cast<UINT>(id)) return child->handle;
    return nullptr;
  }, nullptr);
}

int GetDlgCtrlID(HWND window) {
  return plat::WithWindow(window, [](plat::Window& w) { return (w.style & WS_CHILD) ? static_cast<int>(w.id) : 0; }, 0);
}

BOOL IsWindowVisible(HWND window) {
  return plat::WithWindow(window, [](plat::Window& w) { return plat::IsShowingOnScreen(w) ? TRUE : FALSE; }, FALSE);
}

// Tests the window's own bit only: a child of a disabled parent still counts as enabled.
BOOL IsWindowEnabled(HWND window) {
  return plat::WithWindow(window, [](plat::Window& w) { return (w.style & WS_DISABLED) ? FALSE : TRUE; }, FALSE);
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  // GetDesktopWindow and RefreshDesktop each take and release the lock, so both must finish before
  // WithWindow takes it.
  if (window == GetDesktopWindow()) plat::RefreshDesktop();
  return plat::WithWindow(window, [rect](plat::Window& w) {
    *rect = plat::ClientRectOf(w);
    return TRUE;
  }, FALSE);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (window == GetDesktopWindow()) plat::RefreshDesktop();
  return plat::WithWindow(window, [rect](plat::Window& w) {
    *rect = CRect(plat::WindowScreenOrigin(w), w.rect.Size());
    return TRUE;
  }, FALSE);
}

// With the client origin at (104, 74) on the screen, the client point (10, 10) becomes (114, 84);
// ScreenToClient subtracts the same origin. For a stale window the point is left unchanged.
BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!point) return FALSE;
  return plat::WithWindow(window, [point](plat::Window& w) {
    *point = plat::ClientScreenOrigin(w) + CPoint(*point);
    return TRUE;
  }, FALSE);
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  if (!point) return FALSE;
  return plat::WithWindow(window, [point](plat::Window& w) {
    *point = CPoint(*point) - plat::ClientScreenOrigin(w);
    return TRUE;
  }, FALSE);
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  return plat::WithWindow(window, [index](plat::Window& w) -> LONG_PTR {
    switch (index) {
      case GWL_STYLE: return static_cast<LONG_PTR>(w.style);
      case GWL_EXSTYLE: return static_cast<LONG_PTR>(w.exStyle);
      case GWLP_ID: return static_cast<LONG_PTR>(w.id);
      case GWLP_USERDATA: return w.userData;
      case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w.procedure);
      case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w.instance);
      default: return 0;
    }
  }, LONG_PTR{0});
}

// Stores the value and returns the old one, with no message or repaint. A result of 0 is
// ambiguous: it can be the old value, a stale window, the desktop or a field that cannot be set.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return plat::WithWindow(window, [index, value](plat::Window& w) -> LONG_PTR {
    if (w.isDesktop) return 0;
    LONG_PTR old = 0;
    switch (index) {
      case GWL_STYLE: old = static_cast<LONG_PTR>(w.style); w.style = static_cast<DWORD>(value); break;
      case GWL_EXSTYLE: old = static_cast<LONG_PTR>(w.exStyle); w.exStyle = static_cast<DWORD>(value); break;
      case GWLP_ID: old = static_cast<LONG_PTR>(w.id); w.id = static_cast<UINT>(value); break;
      case GWLP_USERDATA: old = w.userData; w.userData = value; break;
      case GWLP_WNDPROC:
        // A null procedure is refused and the current one stays in place.
        if (!value) return 0;
        old = reinterpret_cast<LONG_PTR>(w.procedure);
        w.procedure = reinterpret_cast<WNDPROC>(value);
        break;
      // GWLP_HINSTANCE ends here too: it can be read but not changed.
      default: return 0;
    }
    return old;
  }, LONG_PTR{0});
}

BOOL PtInRect(const RECT* rect, POINT point) { return rect && CRect(*rect).PtInRect(point) ? TRUE : FALSE; }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  // The text goes through the window's procedure, so a control can handle it in its own way; null
  // is sent as an empty string.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  // Terminated up front, so the caller has a valid empty string even if nothing answers
  // WM_GETTEXT.
  buffer[0] = '\0';
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(bufferMax), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND window) { return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

// Returns whether the window was disabled before the call, not whether the call succeeded. The
// state changes under the lock; focus, capture and WM_ENABLE follow once it is released.
BOOL EnableWindow(HWND window, BOOL enable) {
  auto& system = plat::WindowSystem::Instance();
  bool wasDisabled = false;
  bool dropFocus = false;
  bool dropCapture = false;
  {
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    if (!record || record->isDesktop) return FALSE;
    wasDisabled = (record->style & WS_DISABLED) != 0;
    // Nothing to change: enabling an enabled window compares false with false and returns FALSE,
    // without sending WM_ENABLE. The `!` also turns any nonzero BOOL into a plain bool.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      record->style &= ~WS_DISABLED;
    } else {
      record->style |= WS_DISABLED;
      // A disabled window takes no input, so it cannot keep the keys or the mouse.
      plat::Window* focus = system.Find(system.Input().focus);
      plat::Window* capture = system.Find(system.Input().capture);
      // The holder may be a descendant: disabling a panel also takes the focus from an edit field
      // inside it.
      dropFocus = focus && plat::IsInSubtree(*record, *focus);
      dropCapture = capture && plat::IsInSubtree(*record, *capture);
    }
  }
  if (dropFocus) SetFocus(nullptr);
  if (dropCapture) ReleaseCapture();
  SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}
