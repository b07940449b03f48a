#include "support/graph/ScopedScriptedGraph.h"

#include "platform/com/ComObject.h"
#include "platform/media/GraphBuilder.h"
#include "support/graph/ScriptedGraph.h"

namespace plat {

ScopedScriptedGraph::ScopedScriptedGraph(std::shared_ptr<GraphScript> script)
    : m_previous(FindBuiltinClass(CLSID_FilterGraph)) {
  RegisterBuiltinClass(CLSID_FilterGraph, [script](REFIID riid, void** ppv) -> HRESULT {
    *ppv = nullptr;
    GraphCallRecord creation;
    creation.call = GraphCall::Create;
    // A scripted creation failure makes no graph, so the count of graphs made is unchanged.
    const HRESULT hr = script->Answer(creation).hr;
    if (FAILED(hr)) return hr;
    return CreateComInstance<ScriptedGraph>(riid, ppv, script);
  });
}

ScopedScriptedGraph::~ScopedScriptedGraph() {
  if (m_previous)
    RegisterBuiltinClass(CLSID_FilterGraph, std::move(m_previous));
  else
    RevokeBuiltinClass(CLSID_FilterGraph);
}

}  // namespace plat
