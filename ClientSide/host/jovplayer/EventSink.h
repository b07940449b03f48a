#pragma once
// The container's sink on the control's event interface: each event arrives by DISPID, gets its
// name from the control's type library and goes to the handler with its arguments as JSON, in
// declaration order. Events are fired on the control's window thread, which runs the handler.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

namespace jovplayer {

using EventHandler = std::function<void(const std::string& name, const nlohmann::json& args)>;

class EventSink : public plat::ComObject<IDispatch> {
 public:
  EventSink(std::map<DISPID, std::string> names, EventHandler handler)
      : m_names(std::move(names)), m_handler(std::move(handler)) {}

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

 private:
  const std::map<DISPID, std::string> m_names;
  const EventHandler m_handler;
};

}  // namespace jovplayer
