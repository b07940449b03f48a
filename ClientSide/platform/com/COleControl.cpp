// COleControl's window: in-place activation inside the host's window, the verbs, painting
// through OnDraw and the base handlers a control chains to.
#include "platform/com/COleControl.h"

#include <string>

#include "platform/com/AutomationErrors.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/PropertyPages.h"
#include "platform/core/Threads.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/Focus.h"

// Each live control keeps its library from being unloaded (DllCanUnloadNow).
COleControl::COleControl() { AfxOleLockApp(); }

COleControl::~COleControl() {
  // A host may still hold the connection point; the sinks it holds may hold the host.
  if (m_events) m_events->DisconnectAll();
  AfxOleUnlockApp();
}

void COleControl::InitializeIIDs(const IID* dispatchIid, const IID* eventsIid) {
  m_dispatchIid = dispatchIid ? *dispatchIid : IID_NULL;
  m_eventsIid = eventsIid ? *eventsIid : IID_NULL;
  m_events = m_eventsIid == IID_NULL ? nullptr : plat::MakeComObject<plat::EventConnection>(m_eventsIid);
}

void COleControl::GetClientRect(LPRECT rect) const {
  if (!rect) return;
  if (m_hWnd) {
    CWnd::GetClientRect(rect);
    return;
  }
  *rect = CRect(0, 0, m_rcPos.Width(), m_rcPos.Height());
}

void COleControl::InvalidateControl(LPCRECT rect, BOOL erase) {
  // An inactive control has nothing on the screen; it is drawn in full when it activates.
  if (m_hWnd) InvalidateRect(rect, erase);
}

DWORD COleControl::GetControlFlags() { return clipPaintDC; }

DWORD COleControl::GetMiscStatus() { return m_bSimpleFrame ? OLEMISC_SIMPLEFRAME : 0; }

LPCLSID COleControl::GetPropPageIDs(ULONG& count) {
  count = 0;
  return nullptr;
}

HRESULT COleControl::ActivateInPlace(HWND parent, LPCRECT position) {
  if (position) m_rcPos = *position;
  if (m_hWnd) {
    if (position) MoveWindow(m_rcPos);
    ShowWindow(SW_SHOW);
    return S_OK;
  }
  if (!parent || !IsWindow(parent)) return E_INVALIDARG;
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, m_rcPos, CWnd::FromHandle(parent), 0)) {
    return E_FAIL;
  }
  // Without noFlickerActivate the host repaints what lies under the control before the control
  // paints itself; with it the control's own paint is the only one.
  if (!(GetControlFlags() & noFlickerActivate)) ::InvalidateRect(parent, &m_rcPos, TRUE);
  ShowWindow(SW_SHOW);
  InvalidateRect(nullptr, !(GetControlFlags() & noFlickerActivate));
  return S_OK;
}

HRESULT COleControl::OnEdit(HWND parent, LPCRECT position) {
  const HRESULT hr = ActivateInPlace(parent, position);
  if (SUCCEEDED(hr)) SetFocus();
  return hr;
}

HRESULT COleControl::OnProperties(HWND parent) {
  ULONG count = 0;
  LPCLSID pages = GetPropPageIDs(count);
  if (count == 0 || !pages) return E_NOTIMPL;
  // The frame is called after the control, as the user knows it: its coclass's description.
  const plat::TypeLibraryHeader header = GetTypeLibraryHeader();
  const std::string caption = std::string(header.coclassHelp ? header.coclassHelp : "") + " Properties";
  IUnknown* self = GetUnknown();
  return OleCreatePropertyFrame(parent, 0, 0, caption.c_str(), 1, &self, count, pages, 0, 0, nullptr);
}

HRESULT COleControl::DoVerb(LONG verb, HWND parent, LPCRECT position) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_UIACTIVATE:
      return OnEdit(parent, position);
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
      return ActivateInPlace(parent, position);
    case OLEIVERB_HIDE:
      if (m_hWnd) ShowWindow(SW_HIDE);
      return S_OK;
    case OLEIVERB_PROPERTIES:
      return OnProperties(parent ? parent : m_hWnd);
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT COleControl::SetObjectRects(LPCRECT position) {
  if (!position) return E_POINTER;
  m_rcPos = *position;
  if (m_hWnd) MoveWindow(m_rcPos);
  return S_OK;
}

// There is no client site to save to, so the save option changes nothing: the host saves
// through the persistence interfaces before it closes.
HRESULT COleControl::Close(DWORD) {
  if (m_hWnd) DestroyWindow();
  return S_OK;
}

int COleControl::OnCreate(LPCREATESTRUCT create) {
  {
    std::lock_guard lock(m_windowMutex);
    m_eventWindow = GetSafeHwnd();
    m_windowThread = GetCurrentThreadId();
  }
  return CWnd::OnCreate(create);
}

void COleControl::OnSize(UINT type, int cx, int cy) {
  CRect window;
  GetWindowRect(&window);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
  m_rcPos = window;
  CWnd::OnSize(type, cx, cy);
}

void COleControl::OnDestroy() {
  {
    std::lock_guard lock(m_windowMutex);
    m_eventWindow = nullptr;
    m_windowThread = 0;
  }
  CWnd::OnDestroy();
}

void COleControl::OnPaint() {
  CPaintDC dc(this);
  CRect bounds;
  GetClientRect(&bounds);
  OnDraw(&dc, bounds, CRect(dc.m_ps.rcPaint));
}

void COleControl::OnLButtonDown(UINT flags, CPoint point) {
  // A click activates the control for the keyboard, as clicking an embedded object does.
  if (GetFocus() != this) SetFocus();
  CWnd::OnLButtonDown(flags, point);
}

void COleControl::OnRButtonDown(UINT flags, CPoint point) {
  if (GetFocus() != this) SetFocus();
  CWnd::OnRButtonDown(flags, point);
}
