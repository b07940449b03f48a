// COleControl's automation: IDispatch from the dispatch map, the connection point of the event
// interface with FireEvent, and the type library built from the maps.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/com/AutomationErrors.h"
#include "platform/com/COleControl.h"
#include "platform/core/Threads.h"
#include "platform/ui/MessageApi.h"

namespace {

// Sent to the control's window by FireEvent on another thread; lParam is the FireRequest.
constexpr UINT kFireEventMessage = WM_APP - 0x100;

}  // namespace

struct COleControl::FireRequest {
  DISPID dispid;
  std::vector<CComVariant>* values;
};

HRESULT COleControl::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && riid != IID_NULL && riid == m_dispatchIid) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return ComObject::QueryInterface(riid, ppv);
}

// Automation reserves riid: every caller passes IID_NULL.
HRESULT COleControl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return GetDispatchMap().GetIDsOfNames(names, count, ids);
}

HRESULT COleControl::Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO*, UINT* argError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // Keeps the control alive while a member runs, whatever the member or a sink releases.
  CComPtr<IDispatch> self(static_cast<IDispatch*>(this));
  return GetDispatchMap().Invoke(*this, member, flags, params, result, argError);
}

HRESULT COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (iid == IID_NULL || iid != m_eventsIid || !m_events) return CONNECT_E_NOCONNECTION;
  *point = m_events;
  (*point)->AddRef();
  return S_OK;
}

void COleControl::FireEventValues(DISPID dispid, [[maybe_unused]] const char* paramTypes,
                                  std::vector<CComVariant>& values) {
  assert(std::strlen(paramTypes) == values.size() && "FireEvent's VTS_ list does not match its arguments");
  assert(GetEventMap().Find(dispid) && std::strcmp(GetEventMap().Find(dispid)->params, paramTypes) == 0 &&
         "FireEvent of an event that the event map does not declare with these parameter types");
  HWND window = nullptr;
  {
    std::lock_guard lock(m_windowMutex);
    if (m_windowThread != GetCurrentThreadId()) window = m_eventWindow;
  }
  if (window) {
    // A window destroyed meanwhile answers nothing: the control is going, and so is the event.
    FireRequest request{dispid, &values};
    ::SendMessageA(window, kFireEventMessage, 0, reinterpret_cast<LPARAM>(&request));
    return;
  }
  FireOnThisThread(dispid, values);
}

void COleControl::FireOnThisThread(DISPID dispid, std::vector<CComVariant>& values) {
  if (!m_events) return;
  // Sinks see the arguments last first, as automation passes them.
  std::vector<VARIANTARG> reversed;
  reversed.reserve(values.size());
  for (auto it = values.rbegin(); it != values.rend(); ++it) reversed.push_back(*it);
  CComPtr<IDispatch> self(static_cast<IDispatch*>(this));
  for (const CComPtr<IDispatch>& sink : m_events->Sinks()) {
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }
}

LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFireEventMessage) {
    const auto* request = reinterpret_cast<const FireRequest*>(lParam);
    FireOnThisThread(request->dispid, *request->values);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

HRESULT COleControl::GetTypeLibrary(std::shared_ptr<const plat::TypeLibrary>* library) {
  if (!library) return E_POINTER;
  if (!m_typeLibrary) {
    m_typeLibrary = std::make_shared<const plat::TypeLibrary>(GetTypeLibraryHeader(), m_dispatchIid,
                                                              GetDispatchMap(), m_eventsIid, GetEventMap());
  }
  *library = m_typeLibrary;
  return S_OK;
}
