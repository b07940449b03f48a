/*
 * Answers the calls of scripted filter graphs from what a test has prepared, and logs them for the
 * test to compare. A test fills the queues and defaults, graphs register through AdoptGraph and
 * pass each call to Answer, and the test then reads the log as records or as text. One mutex
 * guards all the state; functions copy or move data out under it, so that no caller holds a
 * reference into the script.
 */
#include "support/graph/GraphScript.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Format.h"
#include "platform/media/GraphEventQueue.h"

namespace plat {

namespace {

// How Describe writes each call: its name, and which arguments the record carries.
struct CallShape {
  GraphCall call;
  const char* name;
  bool text;
  bool time;
  // How many entries of the record's `numbers` are printed, from the first on; at most 3, the size
  // of that array.
  int numbers;
};

// Rows are found by their `call` value, not by position, so their order need not follow the enum.
// The exception is the first row, which ShapeOf falls back on.
constexpr CallShape kShapes[] = {
    {GraphCall::Create, "CoCreateInstance", false, false, 0},
    {GraphCall::RenderFile, "RenderFile", true, false, 0},
    {GraphCall::FindFilterByName, "FindFilterByName", true, false, 0},
    {GraphCall::Abort, "Abort", false, false, 0},
    {GraphCall::Run, "Run", false, false, 0},
    {GraphCall::Pause, "Pause", false, false, 0},
    {GraphCall::Stop, "Stop", false, false, 0},
    {GraphCall::StopWhenReady, "StopWhenReady", false, false, 0},
    {GraphCall::GetState, "GetState", false, false, 1},
    {GraphCall::SetNotifyWindow, "SetNotifyWindow", false, false, 3},
    {GraphCall::FreeEventParams, "FreeEventParams", false, false, 3},
    {GraphCall::get_Duration, "get_Duration", false, false, 0},
    {GraphCall::get_CurrentPosition, "get_CurrentPosition", false, false, 0},
    {GraphCall::put_CurrentPosition, "put_CurrentPosition", false, true, 0},
    {GraphCall::put_Volume, "put_Volume", false, false, 1},
    {GraphCall::put_Balance, "put_Balance", false, false, 1},
    {GraphCall::get_VideoWidth, "get_VideoWidth", false, false, 0},
    {GraphCall::get_VideoHeight, "get_VideoHeight", false, false, 0},
    {GraphCall::GetCurrentImage, "GetCurrentImage", false, false, 2},
    {GraphCall::put_Visible, "put_Visible", false, false, 1},
    {GraphCall::put_WindowStyle, "put_WindowStyle", false, false, 1},
    {GraphCall::put_MessageDrain, "put_MessageDrain", false, false, 1},
    {GraphCall::put_Owner, "put_Owner", false, false, 1},
    {GraphCall::put_Left, "put_Left", false, false, 1},
    {GraphCall::put_Top, "put_Top", false, false, 1},
    {GraphCall::put_Width, "put_Width", false, false, 1},
    {GraphCall::put_Height, "put_Height", false, false, 1},
    {GraphCall::put_FullScreenMode, "put_FullScreenMode", false, false, 1},
    {GraphCall::get_FullScreenMode, "get_FullScreenMode", false, false, 0},
    {GraphCall::put_DualMode, "put_DualMode", false, false, 1},
    {GraphCall::get_ServerError, "get_ServerError", false, false, 0},
};

const CallShape& ShapeOf(GraphCall call) {
  const auto found = std::find_if(std::begin(kShapes), std::end(kShapes),
                                  [call](const CallShape& shape) { return shape.call == call; });
  // Every enumerator has a row; a new call without one is a mistake in this table.
  return found != std::end(kShapes) ? *found : kShapes[0];
}

}  // namespace

// The row decides what is printed, so fields the call does not use stay out of the text even when
// set. With numbers[0] = -301, put_Volume has a count of 1 and gives "put_Volume(-301)". No row
// combines text, time and numbers, so a comma is needed only between numbers.
std::string GraphCallRecord::Describe() const {
  const CallShape& shape = ShapeOf(call);
  std::string out = shape.name;
  out += '(';
  if (shape.text) out += "\"" + text + "\"";
  // %g keeps six significant digits: 1234.5678 reads as 1234.57, and times that differ only beyond
  // that look alike in the log.
  if (shape.time) out += FormatText("%g", time);
  for (int i = 0; i < shape.numbers; ++i) {
    if (i > 0) out += ", ";
    out += FormatText("%lld", static_cast<long long>(numbers[i]));
  }
  out += ')';
  return out;
}

void GraphScript::Queue(GraphCall call, GraphAnswer answer) {
  std::lock_guard lock(m_mutex);
  m_queued[call].push_back(std::move(answer));
}

// Takes no lock itself: the overload it calls does, and std::mutex must not be locked twice by one
// thread.
void GraphScript::Queue(GraphCall call, HRESULT hr) {
  GraphAnswer answer;
  answer.hr = hr;
  Queue(call, std::move(answer));
}

// Replaces an earlier default of that kind; answers already queued still come first.
void GraphScript::SetDefault(GraphCall call, GraphAnswer answer) {
  std::lock_guard lock(m_mutex);
  m_defaults[call] = std::move(answer);
}

void GraphScript::Withhold(REFIID iid) {
  std::lock_guard lock(m_mutex);
  if (std::find(m_withheld.begin(), m_withheld.end(), iid) == m_withheld.end())
    m_withheld.push_back(iid);
}

bool GraphScript::IsWithheld(REFIID iid) const {
  std::lock_guard lock(m_mutex);
  return std::find(m_withheld.begin(), m_withheld.end(), iid) != m_withheld.end();
}

// Logging and choosing the answer happen under one lock, so with several threads the log's order
// is also the order in which answers were given out. With one E_FAIL queued for Run and no
// default, the first Run gets E_FAIL and the second an hr of 0. The answer's `hold` and `events`
// are only handed back here; acting on them is left to the caller.
GraphAnswer GraphScript::Answer(const GraphCallRecord& call) {
  std::lock_guard lock(m_mutex);
  m_calls.push_back(call);
  auto queued = m_queued.find(call.call);
  // A queue that has been used up stays in the map, so finding the entry does not mean it holds an
  // answer.
  if (queued != m_queued.end() && !queued->second.empty()) {
    GraphAnswer answer = std::move(queued->second.front());
    queued->second.pop_front();
    return answer;
  }
  auto fallback = m_defaults.find(call.call);
  // The default is copied, not moved, because it must serve later calls too.
  return fallback != m_defaults.end() ? fallback->second : GraphAnswer{};
}

std::vector<GraphCallRecord> GraphScript::Calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

std::vector<std::string> GraphScript::CallLog() const {
  std::vector<std::string> log;
  // Calls returns a copy and has released the lock by then, so the texts are built without holding
  // up the graphs.
  for (const GraphCallRecord& call : Calls()) log.push_back(call.Describe());
  return log;
}

// Empties the log only; queued answers, defaults, withheld interfaces and the graph count stay.
void GraphScript::ClearCalls() {
  std::lock_guard lock(m_mutex);
  m_calls.clear();
}

BOOL GraphScript::RaiseEvent(const GraphEvent& event) {
  std::shared_ptr<GraphEventQueue> events;
  {
    std::lock_guard lock(m_mutex);
    // The script holds the queue weakly, so it does not keep a graph's queue alive. The shared
    // pointer taken here keeps it alive until Raise has returned.
    events = m_newestEvents.lock();
  }
  // Raised without the script's lock: the queue posts to a window, and that must not wait on us.
  if (!events) return FALSE;
  events->Raise(event);
  return TRUE;
}

int GraphScript::GraphsMade() const {
  std::lock_guard lock(m_mutex);
  return m_graphsMade;
}

// Counts up before returning, so the first graph is number 1 and 0 stays free for Create records.
// RaiseEvent reaches only the queue adopted last.
int GraphScript::AdoptGraph(const std::shared_ptr<GraphEventQueue>& events) {
  std::lock_guard lock(m_mutex);
  m_newestEvents = events;
  return ++m_graphsMade;
}

}  // namespace plat
