#pragma once
// Puts the scripted graph behind CLSID_FilterGraph for as long as the guard lives, so code that
// makes "the" filter graph gets one answered by the test's script; the class that stood there
// before (the GStreamer graph, or none) comes back when the guard goes. Make and drop guards on
// one thread, innermost first; the graphs themselves may be used from any thread.
#include <memory>

#include "platform/com/ClassTable.h"
#include "support/graph/GraphScript.h"

namespace plat {

class ScopedScriptedGraph {
 public:
  explicit ScopedScriptedGraph(std::shared_ptr<GraphScript> script);
  ~ScopedScriptedGraph();
  ScopedScriptedGraph(const ScopedScriptedGraph&) = delete;
  ScopedScriptedGraph& operator=(const ScopedScriptedGraph&) = delete;

 private:
  ClassCreator m_previous;  // empty when no class stood behind CLSID_FilterGraph
};

}  // namespace plat
