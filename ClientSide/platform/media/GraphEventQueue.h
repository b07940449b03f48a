#pragma once
// The event queue of one filter graph: events wait here until GetEvent takes them, and each new
// one posts the notify message to the window registered with SetNotifyWindow. Owned by its graph
// (shared, so a script or a streaming thread can still reach it); any thread may call it.
#include <deque>
#include <mutex>

#include "platform/core/Condition.h"
#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

namespace plat {

// One event of the graph's queue, as GetEvent hands it out.
struct GraphEvent {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;

  friend bool operator==(const GraphEvent&, const GraphEvent&) = default;
};

class GraphEventQueue {
 public:
  void SetNotifyWindow(HWND window, UINT message, LONG_PTR instanceData);
  // Queues the event, then posts the notify message when a window is registered.
  void Raise(const GraphEvent& event);
  // S_OK with the oldest event, or E_ABORT when none comes within msTimeout (INFINITE: no
  // limit) or the calling thread is cancelled while it waits.
  HRESULT Take(GraphEvent& event, DWORD msTimeout);

 private:
  std::mutex m_mutex;
  Condition m_arrived;
  // --- The following fields are guarded by m_mutex.
  std::deque<GraphEvent> m_events;
  HWND m_window = nullptr;
  UINT m_message = 0;
  LONG_PTR m_instanceData = 0;
};

}  // namespace plat
