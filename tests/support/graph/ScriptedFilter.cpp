#include "support/graph/ScriptedFilter.h"

namespace plat {

ScriptedFilter::ScriptedFilter(std::shared_ptr<GraphScript> script, int graph)
    : m_script(std::move(script)), m_graph(graph) {}

HRESULT ScriptedFilter::QueryInterface(REFIID riid, void** ppv) {
  // Withholding IMpegAudioDecoder gives a filter of that name that is not the decoder.
  if (ppv && m_script->IsWithheld(riid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  return ComObject::QueryInterface(riid, ppv);
}

HRESULT ScriptedFilter::put_DualMode(ULONG dualMode) {
  GraphCallRecord call;
  call.graph = m_graph;
  call.call = GraphCall::put_DualMode;
  call.numbers[0] = static_cast<LONG_PTR>(dualMode);
  return m_script->Answer(call).hr;
}

}  // namespace plat
