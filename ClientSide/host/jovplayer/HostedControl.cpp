/*
 * Drives a COM control through the interfaces it offers: loads its parameters, connects its
 * events, activates and moves it, and calls its members by name. Interfaces other than IDispatch
 * are asked for at each use, and a missing one is reported as E_NOINTERFACE. The type library
 * supplies the event interface, the event names and the member list. ConnectEvents and Activate
 * leave state behind in m_point, m_cookie and m_active, which Close uses to undo them.
 */
#include "host/jovplayer/HostedControl.h"

#include <cstdio>
#include <map>

#include "host/jovplayer/Excerpt.h"
#include "platform/com/AutomationErrors.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/Persistence.h"
#include "platform/com/TypeLibrary.h"

namespace jovplayer {
namespace {

// Null when there is no control or it lacks the interface. The HRESULT is dropped, so callers test
// the pointer; it owns its own reference.
template <typename Itf>
CComPtr<Itf> As(IDispatch* control) {
  CComPtr<Itf> itf;
  if (control) CComPtr<IDispatch>(control).QueryInterface(&itf);
  return itf;
}

// The first interface of `kind` in the control's type library.
bool FindType(IDispatch* control, plat::TypeKind kind, plat::TypeDescription& found) {
  // `found` receives a copy, which stays valid after the library is released, and is left
  // untouched when the result is false.
  CComPtr<IProvideTypeLibrary> provider = As<IProvideTypeLibrary>(control);
  std::shared_ptr<const plat::TypeLibrary> library;
  if (!provider || FAILED(provider->GetTypeLibrary(&library)) || !library) return false;
  for (const plat::TypeDescription& type : library->Types()) {
    if (type.kind != kind) continue;
    found = type;
    return true;
  }
  return false;
}

// The event interface the control's coclass names as its default source, and its members.
bool FindEvents(IDispatch* control, IID& iid, std::map<DISPID, std::string>& names) {
  plat::TypeDescription type;
  if (!FindType(control, plat::TypeKind::Events, type)) return false;
  iid = type.guid;
  for (const plat::TypeMember& member : type.members) names[member.dispid] = member.name;
  return true;
}

// Eight digits with the prefix, as in 0x80020005, take 10 characters and the terminator, which
// fits the buffer.
std::string HResultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Words a failed Invoke for the script. The "unknown command" text suits methods; Call replaces it
// for properties.
std::string DescribeFailure(HRESULT hr, const std::string& name, UINT argError, UINT argCount) {
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
      return "unknown command " + Excerpt(name);
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTOPTIONAL:
      return "wrong arguments: " + name + " does not take " + std::to_string(argCount) + " argument(s)";
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
      // argError indexes the reversed array that Call passes, so it is turned back into a position
      // counted from 1: of 3 arguments, index 2 is the first (3 - 2 = 1) and index 0 the third.
      return "wrong arguments: argument " + std::to_string(argCount - argError) + " of " + name +
             " does not convert to its type (" + HResultText(hr) + ")";
    default:
      return name + " failed: HRESULT " + HResultText(hr);
  }
}

}  // namespace

HRESULT HostedControl::Load(const std::vector<PageParameter>& params) {
  CComPtr<IPersistPropertyBag> persist = As<IPersistPropertyBag>(m_control);
  if (!persist) return E_NOINTERFACE;
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  for (const auto& [name, value] : params) {
    // Each value goes in as a string, whatever it stands for; converting it is up to the control.
    CComVariant text(value.c_str());
    bag->Write(name.c_str(), &text);
  }
  return persist->Load(bag, nullptr);
}

// The event interface comes from the type library, not from a fixed IID, so the sink's names and
// the connection point belong to the same interface.
HRESULT HostedControl::ConnectEvents(EventHandler handler) {
  IID events{};
  std::map<DISPID, std::string> names;
  if (!FindEvents(m_control, events, names)) return E_NOINTERFACE;
  CComPtr<IConnectionPointContainer> container = As<IConnectionPointContainer>(m_control);
  if (!container) return E_NOINTERFACE;
  HRESULT hr = container->FindConnectionPoint(events, &m_point);
  if (FAILED(hr)) return hr;
  // Once advised, the connection holds its own reference to the sink, which outlives this local
  // pointer until Close calls Unadvise.
  CComPtr<EventSink> sink = plat::MakeComObject<EventSink>(std::move(names), std::move(handler));
  return m_point->Advise(sink->GetUnknown(), &m_cookie);
}

HRESULT HostedControl::Activate(HWND parent, const CRect& rect) {
  CComPtr<IOleObject> object = As<IOleObject>(m_control);
  if (!object) return E_NOINTERFACE;
  // The primary verb activates the control for the keyboard too, so it has the focus at once.
  const HRESULT hr = object->DoVerb(OLEIVERB_PRIMARY, parent, &rect);
  // Remembered so that Close does not close an object whose activation failed.
  m_active = SUCCEEDED(hr);
  return hr;
}

HRESULT HostedControl::Move(const CRect& rect) {
  CComPtr<IOleObject> object = As<IOleObject>(m_control);
  return object ? object->SetObjectRects(&rect) : E_NOINTERFACE;
}

HRESULT HostedControl::Members(std::vector<plat::TypeMember>& members) const {
  plat::TypeDescription type;
  if (!FindType(m_control, plat::TypeKind::Dispatch, type)) return E_NOINTERFACE;
  // Moves from the local copy FindType made, so the type library keeps its own list.
  members = std::move(type.members);
  return S_OK;
}

// Tells only that the control takes verbs at all; a particular verb may still fail in DoVerb.
bool HostedControl::HasVerbs() const { return As<IOleObject>(m_control) != nullptr; }

HRESULT HostedControl::DoVerb(LONG verb, HWND parent) {
  CComPtr<IOleObject> object = As<IOleObject>(m_control);
  return object ? object->DoVerb(verb, parent, nullptr) : E_NOINTERFACE;
}

// Events are disconnected first, so whatever the control fires while closing no longer reaches the
// handler. Each part clears its mark, so a second call does nothing.
void HostedControl::Close() {
  if (m_point) {
    m_point->Unadvise(m_cookie);
    m_point = nullptr;
  }
  if (m_active) {
    // Cleared before the call, so a Close that comes in while the object is closing does not close
    // it again.
    m_active = false;
    if (CComPtr<IOleObject> object = As<IOleObject>(m_control)) object->Close(OLECLOSE_NOSAVE);
  }
}

// Resolves the name to a DISPID, then invokes it as a method, property read or property write.
// m_control must be set, as it is used here directly.
HRESULT HostedControl::Call(CallKind kind, const std::string& name, const std::vector<CComVariant>& args,
                            CComVariant& result, std::string& error) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  HRESULT hr = m_control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) {
    error = (kind == CallKind::Method ? "unknown command " : "unknown property ") + Excerpt(name);
    return hr;
  }
  // IDispatch takes arguments last first: (10, 20) is passed as {20, 10}. The elements are shallow
  // copies whose strings and objects still belong to `args`, so they must not be cleared here.
  std::vector<VARIANTARG> raw(args.rbegin(), args.rend());
  // A property write must pass its new value as the one named argument DISPID_PROPERTYPUT; the
  // other kinds name none.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{raw.data(), kind == CallKind::PropertyPut ? &putId : nullptr, static_cast<UINT>(raw.size()),
                    kind == CallKind::PropertyPut ? 1u : 0u};
  const WORD flags = kind == CallKind::Method        ? DISPATCH_METHOD
                     : kind == CallKind::PropertyGet ? DISPATCH_PROPERTYGET
                                                     : DISPATCH_PROPERTYPUT;
  // Emptied first, so a value from an earlier call is not taken for this one's result.
  result.Clear();
  UINT argError = 0;
  hr = m_control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                         kind == CallKind::PropertyPut ? nullptr : &result, nullptr, &argError);
  if (FAILED(hr)) {
    error = DescribeFailure(hr, name, argError, static_cast<UINT>(raw.size()));
    // Replaces the "unknown command" wording when the name exists but not as a property that can
    // be used this way.
    if (kind != CallKind::Method && hr == DISP_E_MEMBERNOTFOUND) error = "unknown property " + Excerpt(name);
  }
  return hr;
}

}  // namespace jovplayer
