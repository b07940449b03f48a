/*
 * Ties CWnd objects to windows: the window's record names its permanent object, and m_hWnd points
 * back. CreateEx leaves the object in a thread-local slot, AttachWndBeingCreated takes it from
 * there, and SubclassWindow routes the window's messages to CWndProcedure. That procedure looks
 * the object up for each message, records the message for Default and calls WindowProc. Default
 * processing ends in DefWindowProc, which prefers the procedure the window had before. After
 * WM_NCDESTROY the tie is cut.
 */
#include "platform/ui/CWnd.h"

#include "platform/ui/CWndHook.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

// The CWnd whose CreateEx runs on this thread, until its window exists.
thread_local CWnd* t_creating = nullptr;

// The message each CWndProcedure call on this thread is handling, innermost last, for Default.
thread_local MSG* t_current = nullptr;

// Works as a stack entry: a message sent from inside a handler becomes current, and the destructor
// makes the outer one current again. Default therefore answers for the innermost call.
class CurrentMessage {
 public:
  CurrentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
      : m_message{window, message, wParam, lParam, 0, POINT{0, 0}}, m_outer(t_current) {
    t_current = &m_message;
  }
  ~CurrentMessage() { t_current = m_outer; }
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;

 private:
  MSG m_message;
  MSG* m_outer;
};

}  // namespace

void SetWndBeingCreated(CWnd* wnd) { t_creating = wnd; }

void AttachWndBeingCreated(HWND window) {
  CWnd* wnd = t_creating;
  // Emptied before subclassing, so only the first window made during CreateEx gets the object; a
  // child made straight through the window functions in its WM_CREATE handler finds no object
  // waiting.
  t_creating = nullptr;
  if (wnd) wnd->SubclassWindow(window);
}

LRESULT CWndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(window);
  if (!wnd) return DefWindowProcA(window, message, wParam, lParam);
  CurrentMessage current(window, message, wParam, lParam);
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // Looked up again because a handler may have detached or deleted the object meanwhile; until the
  // match is proven, wnd is only compared, not dereferenced.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == wnd) {
    // The object lets go of the window before PostNcDestroy, which may delete the object.
    wnd->m_pfnSuper = nullptr;
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

}  // namespace plat

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // A FromHandle wrapper also holds a handle but is not the permanent object, so its end leaves
  // the window alone.
  if (!m_hWnd || FromHandlePermanent(m_hWnd) != this) return;
  ::DestroyWindow(m_hWnd);
  // A window of another thread cannot be destroyed from here; it must not keep a dead object.
  if (m_hWnd) UnsubclassWindow();
}

// The permanent object wins over a wrapper. The window's record owns the wrapper, so callers must
// not delete it.
CWnd* CWnd::FromHandle(HWND window) {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  plat::Window* record = system.Find(window);
  if (!record) return nullptr;
  if (record->permanent) return record->permanent;
  if (!record->temporary) {
    record->temporary = std::make_unique<CWnd>();
    record->temporary->m_hWnd = window;
  }
  return record->temporary.get();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  plat::Window* record = system.Find(window);
  return record ? record->permanent : nullptr;
}

BOOL CWnd::Attach(HWND window) {
  if (m_hWnd || !window) return FALSE;
  auto& system = plat::WindowSystem::Instance();
  auto lock = system.Lock();
  // The check and the store below happen under one lock, so two threads cannot both claim the
  // window. The desktop window is refused too.
  plat::Window* record = system.Find(window);
  if (!record || record->isDesktop || record->permanent) return FALSE;
  record->permanent = this;
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  {
    auto& system = plat::WindowSystem::Instance();
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    // Cleared only when the record names this object, so detaching a mere wrapper keeps the
    // window's real object in place.
    if (record && record->permanent == this) record->permanent = nullptr;
  }
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // Attach has to come first: CWndProcedure finds the object through the record, so messages
  // arriving after the swap already reach it.
  if (!Attach(window)) return FALSE;
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&plat::CWndProcedure)));
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  // The old procedure goes back while m_hWnd is still set; Detach clears it.
  if (m_pfnSuper) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  // Keeps the default class alive while className points into its name.
  std::shared_ptr<const plat::WindowClass> defaultClass;
  if (!className) {
    defaultClass = plat::DefaultChildWindowClass();
    className = defaultClass->name.c_str();
  }
  plat::SetWndBeingCreated(this);
  HWND window = ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                                  nullptr, param);
  // Needed when creation fails before any window took the object; otherwise this thread's next
  // window would get it.
  plat::SetWndBeingCreated(nullptr);
  return window ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  HWND window = m_hWnd;
  if (!window) return FALSE;
  BOOL destroyed = ::DestroyWindow(window);
  // An object that only Attach tied to the window hears no WM_NCDESTROY; it lets go here.
  if (m_hWnd == window && !::IsWindow(window)) m_hWnd = nullptr;
  return destroyed;
}

LRESULT CWnd::Default() {
  MSG* current = plat::t_current;
  // Outside any CWndProcedure call on this thread there is no message to process, so the answer is
  // 0.
  if (!current) return 0;
  return DefWindowProc(current->message, current->wParam, current->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // If the earlier procedure is CWndProcedure itself, calling it would lead back to this object
  // and recurse without end, so the system default is used.
  if (m_pfnSuper && m_pfnSuper != &plat::CWndProcedure)
    return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}
