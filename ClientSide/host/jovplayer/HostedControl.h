#pragma once
// The container's side of one control: the interfaces it holds it by, the page parameters it
// loads it from, its place in the container's window, its event connection, and calls by name.
// Created, used and closed on the container's UI thread.
#include <string>
#include <vector>

#include "host/jovplayer/CommandLine.h"
#include "host/jovplayer/EventSink.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/OleObject.h"
#include "platform/com/TypeLibrary.h"
#include "platform/core/Geometry.h"

namespace jovplayer {

enum class CallKind { Method, PropertyGet, PropertyPut };

class HostedControl {
 public:
  explicit HostedControl(CComPtr<IDispatch> control) : m_control(std::move(control)) {}
  ~HostedControl() { Close(); }
  HostedControl(const HostedControl&) = delete;
  HostedControl& operator=(const HostedControl&) = delete;

  // Loads the page parameters through a property bag (an empty list still initialises it).
  HRESULT Load(const std::vector<PageParameter>& params);
  // Connects `handler` to the control's event interface, named from its type library.
  HRESULT ConnectEvents(EventHandler handler);
  // Places the control at `rect` of `parent` and gives it the focus.
  HRESULT Activate(HWND parent, const CRect& rect);
  HRESULT Move(const CRect& rect);
  // Runs a verb such as OLEIVERB_PROPERTIES in the container's window.
  HRESULT DoVerb(LONG verb, HWND parent);
  // The control runs verbs at all (it is an OLE object).
  bool HasVerbs() const;
  // Disconnects the events and deactivates the control (its window goes).
  void Close();

  // Calls a member by name ignoring case; args in declaration order. On failure `error` says
  // why, in words a script's author understands.
  HRESULT Call(CallKind kind, const std::string& name, const std::vector<CComVariant>& args, CComVariant& result,
               std::string& error);

  // The methods and properties of the control's dispatch interface, from its type library.
  HRESULT Members(std::vector<plat::TypeMember>& members) const;

  IDispatch* Dispatch() const { return m_control; }

 private:
  CComPtr<IDispatch> m_control;
  CComPtr<IConnectionPoint> m_point;
  DWORD m_cookie = 0;
  bool m_active = false;
};

}  // namespace jovplayer
