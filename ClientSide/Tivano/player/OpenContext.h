#pragma once
// What one open works on: the graph made for it, the engine window its stages are sent to, and
// the stage being sent. Shared between the engine (window thread) and the open worker, so an
// open the control gave up on keeps its own graph alive until it has finished, and the window
// thread keeps the stage it is handling alive even if the worker is cancelled meanwhile.
#include <cstdint>

#include "platform/com/ComPtr.h"
#include "platform/core/CString.h"
#include "platform/media/FilterGraph.h"

namespace plat {

// The stages of an open that run on the engine's window thread, sent there by the worker.
enum class OpenStage {
  Begin,     // PN_OPENING, the streaming-server step and the "Opening" trace
  Failed,    // the graph refused the locator: the HRESULT goes through the error mapping
  Rendered,  // the medium is rendered: duration, live form, video window, PN_OPENED
};

struct OpenStep {
  OpenStage stage = OpenStage::Begin;
  CString locator;
  HRESULT hr = 0;             // Failed
  LONG detail = 0;            // Failed: the server's reason for a refused render, else 0
  CString detailText;         // Failed: the graph's words on what failed, else empty
  BOOL durationRead = FALSE;  // Rendered: whether get_Duration answered
  REFTIME duration = 0;       // Rendered: its answer
};

struct OpenContext {
  // Set when the context is made and never changed afterwards.
  CComPtr<IGraphBuilder> graph;  // null when the engine has no graph
  HWND player = nullptr;
  uint64_t id = 0;  // tells the engine's contexts apart; never reused by one engine

  // Written by the one open worker of this context before each send, and read by the window
  // thread while it handles that send; a cancelled send makes the worker return, writing
  // nothing more, so the two never overlap.
  OpenStep step;
};

}  // namespace plat
