#pragma once
// The script behind the scripted filter graph that tests install for CLSID_FilterGraph: a queue
// of answers per kind of call, a default answer when a queue is empty, the interfaces the graph
// withholds, and the log of every call made. One script serves every graph made while it is
// installed (shared ownership); all its functions may be called from any thread.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/core/Types.h"
#include "platform/media/GraphEventQueue.h"
#include "platform/ui/Messages.h"

namespace plat {

// The calls a script answers. Create is CoCreateInstance of the graph itself.
enum class GraphCall {
  Create,
  RenderFile,
  FindFilterByName,
  Abort,
  Run,
  Pause,
  Stop,
  StopWhenReady,
  GetState,
  SetNotifyWindow,
  FreeEventParams,
  get_Duration,
  get_CurrentPosition,
  put_CurrentPosition,
  put_Volume,
  put_Balance,
  get_VideoWidth,
  get_VideoHeight,
  GetCurrentImage,
  put_Visible,
  put_WindowStyle,
  put_MessageDrain,
  put_Owner,
  put_Left,
  put_Top,
  put_Width,
  put_Height,
  put_FullScreenMode,
  get_FullScreenMode,
  put_DualMode,
  get_ServerError,
};

// How one call is answered. Only the fields the call hands out matter.
struct GraphAnswer {
  HRESULT hr = 0;
  double time = 0;                  // get_Duration, get_CurrentPosition
  LONG value = 0;                   // GetState, get_VideoWidth/Height, get_FullScreenMode,
                                    // get_ServerError
  std::vector<BYTE> image;          // GetCurrentImage: the packed DIB handed out
  std::vector<GraphEvent> events;   // queued on the answering graph once the call has answered
  // When set, the call is logged at once and then waits until this event is signalled before it
  // answers, as a slow open does; a thread ended meanwhile answers E_ABORT instead. The test
  // owns the event and keeps it open until no graph can wait on it any more.
  HANDLE hold = nullptr;
};

// One call as the graph received it. `graph` counts the graphs made under the script from 1 (0
// for Create, which comes before its graph).
struct GraphCallRecord {
  int graph = 0;
  GraphCall call = GraphCall::Create;
  std::string text;                  // RenderFile's locator, FindFilterByName's name
  double time = 0;                   // put_CurrentPosition
  std::array<LONG_PTR, 3> numbers{}; // the integer arguments, in order

  // The call as "put_Volume(-301)", "RenderFile(\"C:\\A.MPG\")", "SetNotifyWindow(65556, 1037, 0)"
  // with every number (window handles too) in decimal: the form tests compare whole sequences in.
  std::string Describe() const;
};

class GraphScript {
 public:
  GraphScript() = default;
  GraphScript(const GraphScript&) = delete;
  GraphScript& operator=(const GraphScript&) = delete;

  // The next call of that kind answers `answer`; answers of one kind come out in the order queued.
  void Queue(GraphCall call, GraphAnswer answer);
  // Shorthand for an answer that only carries a result.
  void Queue(GraphCall call, HRESULT hr);
  // The answer of that kind of call whenever its queue is empty. Without one, a call succeeds
  // with zero values and no image.
  void SetDefault(GraphCall call, GraphAnswer answer);
  // QueryInterface of the graph refuses iid from now on (E_NOINTERFACE).
  void Withhold(REFIID iid);
  bool IsWithheld(REFIID iid) const;

  // Logs the call and answers it: the oldest queued answer of its kind, else the default.
  GraphAnswer Answer(const GraphCallRecord& call);

  std::vector<GraphCallRecord> Calls() const;
  // Describe() of every logged call, in order.
  std::vector<std::string> CallLog() const;
  void ClearCalls();

  // Queues an event on the newest graph of this script that is still alive, which posts its
  // notify message as a real graph does. FALSE when no graph is alive.
  BOOL RaiseEvent(const GraphEvent& event);
  // The number of graphs made so far.
  int GraphsMade() const;

  // For the scripted graph: a new graph's number, with its event queue becoming the one
  // RaiseEvent reaches.
  int AdoptGraph(const std::shared_ptr<GraphEventQueue>& events);

 private:
  mutable std::mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  std::map<GraphCall, std::deque<GraphAnswer>> m_queued;
  std::map<GraphCall, GraphAnswer> m_defaults;
  std::vector<IID> m_withheld;
  std::vector<GraphCallRecord> m_calls;
  std::weak_ptr<GraphEventQueue> m_newestEvents;
  int m_graphsMade = 0;
};

}  // namespace plat
