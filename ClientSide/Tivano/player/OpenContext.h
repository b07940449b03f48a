#pragma once
// What one open works on: the graph made for it and the engine window its steps are sent to,
// shared between the engine (window thread) and the open worker, so an open the control gave up
// on keeps its own graph alive until it has finished and can never reach the next medium's.
#include "platform/com/ComPtr.h"
#include "platform/core/CString.h"
#include "platform/media/FilterGraph.h"

namespace plat {

struct OpenContext {
  // Both set when the graph is made and never changed afterwards.
  CComPtr<IGraphBuilder> graph;
  HWND player = nullptr;
};

// The stages of an open that run on the engine's window thread, sent there by the worker.
enum class OpenStage {
  Begin,     // PN_OPENING, the streaming-server step and the "Opening" trace
  Failed,    // the graph refused the locator: the HRESULT goes through the error mapping
  Rendered,  // the medium is rendered: duration, live form, video window, PN_OPENED
};

// One stage as the worker sends it. The worker fills it before the send and reads the answer
// after it, so the window thread owns it while it handles the stage.
struct OpenStep {
  const OpenContext* context = nullptr;
  OpenStage stage = OpenStage::Begin;
  const char* locator = nullptr;
  HRESULT hr = 0;             // Failed
  BOOL durationRead = FALSE;  // Rendered: whether get_Duration answered
  REFTIME duration = 0;       // Rendered: its answer
};

}  // namespace plat
