/*
 * Turns every graph call except GetEvent into a GraphCallRecord, lets the shared script decide the
 * outcome, and passes its HRESULT and values back to the caller. The calls meet in Answer, which
 * stamps the graph's number, waits while the script holds the call, and then raises the events
 * that came with the answer. GetEvent reads those events from the queue, which the script was also
 * given at construction. Pointer checks come before the script is asked, so a call refused with
 * E_POINTER leaves no record and uses up no answer.
 */
#include "support/graph/ScriptedGraph.h"

#include <cstring>

#include "platform/core/Handles.h"
#include "platform/media/GraphEventQueue.h"
#include "support/graph/ScriptedFilter.h"

namespace plat {

// The initializers depend on the members' declaration order: AdoptGraph needs m_script and
// m_events already set, and by then the script parameter has been moved from.
ScriptedGraph::ScriptedGraph(std::shared_ptr<GraphScript> script)
    : m_script(std::move(script)),
      m_events(std::make_shared<GraphEventQueue>()),
      m_graph(m_script->AdoptGraph(m_events)) {}

// Out of line, where GraphEventQueue is complete.
ScriptedGraph::~ScriptedGraph() = default;

HRESULT ScriptedGraph::QueryInterface(REFIID riid, void** ppv) {
  // Refusing here keeps the base class from finding an interface this class does implement. A null
  // ppv goes on to the base class.
  if (ppv && m_script->IsWithheld(riid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  return ComObject::QueryInterface(riid, ppv);
}

GraphAnswer ScriptedGraph::Answer(GraphCallRecord call) {
  call.graph = m_graph;
  GraphAnswer answer = m_script->Answer(call);
  // The script has already seen the call when the wait starts, so a test can observe a call that
  // is still blocked. There is no timeout: the caller's thread stays here until the handle is
  // signalled. An abandoned wait replaces the scripted result with E_ABORT.
  if (answer.hold && WaitForSingleObject(answer.hold, INFINITE) == WAIT_ABANDONED) answer.hr = E_ABORT;
  // Events are raised before the caller has its result, and for failing answers too.
  for (const GraphEvent& event : answer.events) m_events->Raise(event);
  return answer;
}

// For calls whose arguments are all integers; unused places stay 0, so GetState with a timeout of
// 100 is recorded as {100, 0, 0}.
GraphAnswer ScriptedGraph::Answer(GraphCall call, LONG_PTR first, LONG_PTR second, LONG_PTR third) {
  GraphCallRecord record;
  record.call = call;
  record.numbers = {first, second, third};
  return Answer(std::move(record));
}

HRESULT ScriptedGraph::FindFilterByName(LPCOLESTR name, IBaseFilter** filter) {
  if (!name || !filter) return E_POINTER;
  *filter = nullptr;
  GraphCallRecord call;
  call.call = GraphCall::FindFilterByName;
  call.text = name;
  const HRESULT hr = Answer(std::move(call)).hr;
  if (FAILED(hr)) return hr;
  // Each successful find makes a new filter, so two finds give different objects. It shares the
  // script and graph number, which ties its put_DualMode record to this graph.
  CComPtr<ScriptedFilter> found = MakeComObject<ScriptedFilter>(m_script, m_graph);
  if (!found) return E_OUTOFMEMORY;
  *filter = found.Detach();
  // Returning hr instead of S_OK lets a scripted success code such as S_FALSE through.
  return hr;
}

HRESULT ScriptedGraph::RenderFile(LPCOLESTR file, LPCOLESTR playList) {
  if (!file) return E_POINTER;
  // A play list is refused before the script is asked, so this failure is not recorded either.
  if (playList) return E_INVALIDARG;
  GraphCallRecord call;
  call.call = GraphCall::RenderFile;
  call.text = file;
  return Answer(std::move(call)).hr;
}

HRESULT ScriptedGraph::Abort() { return Answer(GraphCall::Abort).hr; }

// No playing state is kept here: GetState reports what the script answers, whatever was run,
// paused or stopped before.
HRESULT ScriptedGraph::Run() { return Answer(GraphCall::Run).hr; }
HRESULT ScriptedGraph::Pause() { return Answer(GraphCall::Pause).hr; }
HRESULT ScriptedGraph::Stop() { return Answer(GraphCall::Stop).hr; }
HRESULT ScriptedGraph::StopWhenReady() { return Answer(GraphCall::StopWhenReady).hr; }

HRESULT ScriptedGraph::GetState(LONG msTimeout, OAFilterState* state) {
  if (!state) return E_POINTER;
  // The timeout is only recorded; any real delay comes from the answer's hold.
  const GraphAnswer answer = Answer(GraphCall::GetState, msTimeout);
  if (SUCCEEDED(answer.hr)) *state = answer.value;
  return answer.hr;
}

HRESULT ScriptedGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
  if (!eventCode || !param1 || !param2) return E_POINTER;
  GraphEvent event;
  // A timeout of -1 becomes 0xFFFFFFFF, which is INFINITE. Taking into a local leaves the caller's
  // three values untouched on failure.
  const HRESULT hr = m_events->Take(event, static_cast<DWORD>(msTimeout));
  if (FAILED(hr)) return hr;
  *eventCode = event.code;
  *param1 = event.param1;
  *param2 = event.param2;
  return S_OK;
}

HRESULT ScriptedGraph::FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) {
  return Answer(GraphCall::FreeEventParams, eventCode, param1, param2).hr;
}

HRESULT ScriptedGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) {
  // The script goes first, so a refusal keeps the earlier notify target. Events carried by this
  // answer are raised before the new window is set.
  const HRESULT hr = Answer(GraphCall::SetNotifyWindow, window, message, instanceData).hr;
  if (SUCCEEDED(hr))
    m_events->SetNotifyWindow(WindowFromOaHwnd(window), static_cast<UINT>(message), instanceData);
  return hr;
}

HRESULT ScriptedGraph::get_Duration(REFTIME* length) {
  if (!length) return E_POINTER;
  const GraphAnswer answer = Answer(GraphCall::get_Duration);
  if (SUCCEEDED(answer.hr)) *length = answer.time;
  return answer.hr;
}

HRESULT ScriptedGraph::put_CurrentPosition(REFTIME time) {
  GraphCallRecord call;
  call.call = GraphCall::put_CurrentPosition;
  // The time has its own field because numbers holds integers: 1.5 seconds would be cut to 1
  // there.
  call.time = time;
  return Answer(std::move(call)).hr;
}

HRESULT ScriptedGraph::get_CurrentPosition(REFTIME* time) {
  if (!time) return E_POINTER;
  const GraphAnswer answer = Answer(GraphCall::get_CurrentPosition);
  if (SUCCEEDED(answer.hr)) *time = answer.time;
  return answer.hr;
}

HRESULT ScriptedGraph::put_Volume(LONG volume) { return Answer(GraphCall::put_Volume, volume).hr; }
HRESULT ScriptedGraph::put_Balance(LONG balance) { return Answer(GraphCall::put_Balance, balance).hr; }

HRESULT ScriptedGraph::get_VideoWidth(LONG* width) {
  if (!width) return E_POINTER;
  const GraphAnswer answer = Answer(GraphCall::get_VideoWidth);
  if (SUCCEEDED(answer.hr)) *width = answer.value;
  return answer.hr;
}

HRESULT ScriptedGraph::get_VideoHeight(LONG* height) {
  if (!height) return E_POINTER;
  const GraphAnswer answer = Answer(GraphCall::get_VideoHeight);
  if (SUCCEEDED(answer.hr)) *height = answer.value;
  return answer.hr;
}

HRESULT ScriptedGraph::GetCurrentImage(LONG* bufferSize, LONG* image) {
  if (!bufferSize) return E_POINTER;
  // The record shows the caller's buffer size and 1 or 0 for whether a buffer was passed.
  const GraphAnswer answer = Answer(GraphCall::GetCurrentImage, *bufferSize, image ? 1 : 0);
  if (FAILED(answer.hr)) return answer.hr;
  const LONG needed = static_cast<LONG>(answer.image.size());
  // Without a buffer the call is a size query. With a scripted image of 1064 bytes it reports
  // 1064; a later call answered with the same image fails for a 1000-byte buffer, copying nothing,
  // and succeeds for 1064.
  if (!image) {
    *bufferSize = needed;
    return answer.hr;
  }
  if (*bufferSize < needed) return E_OUTOFMEMORY;
  std::memcpy(image, answer.image.data(), answer.image.size());
  return answer.hr;
}

HRESULT ScriptedGraph::put_Visible(LONG visible) { return Answer(GraphCall::put_Visible, visible).hr; }
HRESULT ScriptedGraph::put_WindowStyle(LONG style) { return Answer(GraphCall::put_WindowStyle, style).hr; }
HRESULT ScriptedGraph::put_MessageDrain(OAHWND drain) {
  return Answer(GraphCall::put_MessageDrain, drain).hr;
}
HRESULT ScriptedGraph::put_Owner(OAHWND owner) { return Answer(GraphCall::put_Owner, owner).hr; }
HRESULT ScriptedGraph::put_Left(LONG left) { return Answer(GraphCall::put_Left, left).hr; }
HRESULT ScriptedGraph::put_Top(LONG top) { return Answer(GraphCall::put_Top, top).hr; }
HRESULT ScriptedGraph::put_Width(LONG width) { return Answer(GraphCall::put_Width, width).hr; }
HRESULT ScriptedGraph::put_Height(LONG height) { return Answer(GraphCall::put_Height, height).hr; }
HRESULT ScriptedGraph::put_FullScreenMode(LONG fullScreen) {
  return Answer(GraphCall::put_FullScreenMode, fullScreen).hr;
}

HRESULT ScriptedGraph::get_FullScreenMode(LONG* fullScreen) {
  if (!fullScreen) return E_POINTER;
  // The script's value is returned as it is; an earlier put_FullScreenMode has no effect on it
  // here.
  const GraphAnswer answer = Answer(GraphCall::get_FullScreenMode);
  if (SUCCEEDED(answer.hr)) *fullScreen = answer.value;
  return answer.hr;
}

HRESULT ScriptedGraph::get_ServerError(LONG* detail) {
  if (!detail) return E_POINTER;
  const GraphAnswer answer = Answer(GraphCall::get_ServerError);
  if (SUCCEEDED(answer.hr)) *detail = answer.value;
  return answer.hr;
}

}  // namespace plat
