#pragma once
// The "MPEG Audio Decoder" filter that a scripted graph's FindFilterByName hands out when its
// script lets it: put_DualMode is logged and answered by the same script as the graph's calls.
// Owned by its reference count; any thread.
#include <memory>

#include "platform/com/ComObject.h"
#include "platform/media/GraphBuilder.h"
#include "support/graph/GraphScript.h"
#include "platform/media/MpegAudioDecoder.h"

namespace plat {

class ScriptedFilter : public ComObject<IBaseFilter, IMpegAudioDecoder> {
 public:
  ScriptedFilter(std::shared_ptr<GraphScript> script, int graph);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE put_DualMode(ULONG dualMode) override;

 private:
  const std::shared_ptr<GraphScript> m_script;
  const int m_graph;
};

}  // namespace plat
