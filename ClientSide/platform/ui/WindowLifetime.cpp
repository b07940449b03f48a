// Creating and destroying windows.
#include <algorithm>
#include <vector>

#include "platform/core/Threads.h"
#include "platform/ui/Activation.h"
#include "platform/ui/CWndHook.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowProcedure.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// The last steps of a destruction: the children that are left go first, then WM_NCDESTROY, then
// the window leaves the tree and the table.
void FinishDestroy(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  // The lock is held for one lookup at a time, because destroying the child sends messages. The
  // front child is looked up afresh each round, so children that a procedure adds or destroys
  // meanwhile are handled. Each finished child leaves the list, which ends the loop.
  auto finishChildren = [&] {
    for (;;) {
      HWND child = nullptr;
      {
        auto lock = system.Lock();
        Window* record = system.Find(window);
        if (!record || record->children.empty()) return;
        child = record->children.front()->handle;
      }
      FinishDestroy(child);
    }
  };
  finishChildren();
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  // The WM_NCDESTROY handler may have created children, and ForgetWindow expects a childless
  // window.
  finishChildren();
  // Declared outside the locked block so that this reference to the record is dropped only after
  // unlocking.
  std::shared_ptr<Window> forgotten;
  bool shown = false;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record) return;
    shown = record->shown;
    forgotten = ForgetWindow(*record);
  }
  if (shown) WindowPresenter().HideWindow(window);
}

// Releases what the dying subtree holds of the input: the capture, and the focus (to the
// parent of a child, else nowhere).
void LetGoOfInput(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  bool capture = false;
  bool focus = false;
  HWND focusTo = nullptr;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record) return;
    // Find gives null for a null handle, so without a capture or focus the matching flag stays
    // false. The holder may be any descendant: destroying a dialog whose edit field has the focus
    // moves the focus too.
    Window* captured = system.Find(system.Input().capture);
    Window* focused = system.Find(system.Input().focus);
    capture = captured && IsInSubtree(*record, *captured);
    focus = focused && IsInSubtree(*record, *focused);
    focusTo = record->IsTopLevel() ? nullptr : record->parent->handle;
  }
  if (capture) ReleaseCapture();
  if (focus) SetFocus(focusTo);
}

}  // namespace
}  // namespace plat

// Inserts a hidden record first, then lets the procedure accept or refuse it through WM_NCCREATE
// and WM_CREATE, and reports size and position before showing it. Handlers can destroy the window
// at any of these steps, so it is looked up again by handle.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  std::shared_ptr<const plat::WindowClass> windowClass = plat::FindWindowClass(className);
  if (!windowClass) return nullptr;
  // Neither child nor popup means an overlapped window: a style of 0 becomes WS_CAPTION |
  // WS_CLIPSIBLINGS.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  std::shared_ptr<plat::ThreadQueue> queue = plat::CurrentThreadQueue();
  auto& system = plat::WindowSystem::Instance();
  HWND window = nullptr;
  {
    auto lock = system.Lock();
    plat::Window* parentRecord = parent ? system.Find(parent) : nullptr;
    if (parent && !parentRecord) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    // A null parent is fine for a top-level window, but a child needs a real one, and the desktop
    // does not count.
    if (child && (!parentRecord || parentRecord->isDesktop)) return nullptr;
    auto record = std::make_shared<plat::Window>();
    record->threadId = GetCurrentThreadId();
    record->queue = queue;
    record->windowClass = windowClass;
    record->instance = instance;
    record->procedure = windowClass->procedure;
    // The window stays hidden during the creation messages. The local style keeps WS_VISIBLE for
    // CREATESTRUCTA and for the final ShowWindowHere.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    // For a child the menu argument carries the control id.
    record->id = child ? static_cast<UINT>(reinterpret_cast<uintptr_t>(menuOrId)) : 0;
    record->rect = CRect(CPoint(x, y), CSize(std::max(0, width), std::max(0, height)));
    // An owner is a top-level window: passing a button inside a dialog makes the dialog the owner.
    if (!child && parentRecord && !parentRecord->isDesktop) record->owner = plat::TopLevelOf(*parentRecord).handle;
    if (!child) record->surface = plat::Surface::Create(record->rect.Width(), record->rect.Height());
    // Taken before the pointer is moved into the table, which keeps the record at the same
    // address.
    plat::Window& placed = *record;
    window = system.Insert(std::move(record));
    // Children join at the bottom of their siblings, so creation order is the order from the
    // top; a new top-level window comes up on top.
    plat::LinkWindow(child ? *parentRecord : system.Desktop(), placed, child ? HWND_BOTTOM : HWND_TOP);
    queue->windows.push_back(&placed);
  }
  plat::AttachWndBeingCreated(window);

  // The fields follow CREATESTRUCTA's order, with height before width and y before x.
  CREATESTRUCTA create{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                       windowName, className, exStyle};
  // WM_NCCREATE refuses with 0, WM_CREATE with -1. CallProcedure also answers 0 when nested too
  // deep, so that fails the creation at WM_NCCREATE.
  if (!plat::CallProcedure(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      plat::CallProcedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    plat::FinishDestroy(window);
    return nullptr;
  }
  CPoint clientOrigin;
  CSize clientSize;
  {
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    // The WM_CREATE handler may have destroyed its own window.
    if (!record) return nullptr;
    record->life = plat::WindowLife::Alive;
    plat::FrameInsets insets = plat::InsetsOf(*record);
    // With the window at (100, 50) and insets of 4 on the left and 24 on top, WM_MOVE reports
    // (104, 74).
    clientOrigin = record->rect.TopLeft() + CPoint(insets.left, insets.top);
    clientSize = plat::ClientRectOf(*record).Size();
  }
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(clientSize.cx), static_cast<WORD>(clientSize.cy)));
  SendMessageA(window, WM_MOVE, 0, PointToLParam(clientOrigin.x, clientOrigin.y));
  if (style & WS_VISIBLE) plat::ShowWindowHere(window, SW_SHOW);
  return IsWindow(window) ? window : nullptr;
}

// Hides the window and moves activation, focus and capture away while the record is still alive,
// and only then marks the subtree and sends the destruction messages. The Destroying check makes a
// repeated call from a WM_DESTROY handler return FALSE.
BOOL DestroyWindow(HWND window) {
  auto& system = plat::WindowSystem::Instance();
  std::vector<HWND> owned;
  {
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    if (!record || record->isDesktop || record->threadId != GetCurrentThreadId() ||
        record->life == plat::WindowLife::Destroying)
      return FALSE;
    // Top-level windows are the desktop's direct children, so this one list holds all the
    // candidates. Handles are copied because the list changes as they are destroyed.
    for (plat::Window* top : system.Desktop().children)
      if (top->owner == window) owned.push_back(top->handle);
  }
  // Owned windows go first, as they cannot outlive their owner.
  for (HWND each : owned) DestroyWindow(each);

  plat::PositionWindow(window, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  plat::ActivateOtherWindow(window);
  plat::LetGoOfInput(window);

  std::vector<HWND> subtree;
  {
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    // The messages sent above may already have led to the window's destruction, which is what the
    // caller wanted.
    if (!record) return TRUE;
    std::vector<plat::Window*> records;
    plat::CollectSubtree(*record, records);
    // The whole subtree is marked before the first WM_DESTROY, so no handler can start a second
    // destruction of a descendant. Handles are kept instead of pointers, since records may go
    // while messages run.
    for (plat::Window* each : records) {
      each->life = plat::WindowLife::Destroying;
      subtree.push_back(each->handle);
    }
  }
  // WM_DESTROY goes to the parent before its children; WM_NCDESTROY to the children first.
  for (HWND each : subtree) SendMessageA(each, WM_DESTROY, 0, 0);
  plat::FinishDestroy(window);
  return TRUE;
}
