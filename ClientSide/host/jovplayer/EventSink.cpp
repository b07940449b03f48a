/*
 * Receives the control's events through IDispatch, looks up each name by DISPID and hands it to
 * the handler with JSON arguments.
 */
#include "host/jovplayer/EventSink.h"

#include "host/jovplayer/JsonVariant.h"
#include "platform/com/AutomationErrors.h"

namespace jovplayer {

HRESULT STDMETHODCALLTYPE EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE EventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                            EXCEPINFO*, UINT*) {
  const auto named = m_names.find(member);
  // An event the library does not list still reaches the host, under its number.
  const std::string name = named != m_names.end() ? named->second : "Event" + std::to_string(member);
  nlohmann::json args = nlohmann::json::array();
  // Automation stores arguments last first, so for (a, b) rgvarg[1] is a; counting down from cArgs
  // restores the declared order and ends at zero without wrapping the unsigned index.
  if (params)
    for (UINT i = params->cArgs; i > 0; --i) args.push_back(VariantToJson(params->rgvarg[i - 1]));
  m_handler(name, args);
  return S_OK;
}

}  // namespace jovplayer
