#include "platform/media/GraphEventQueue.h"

#include "platform/core/Clock.h"
#include "platform/com/HResult.h"
#include "platform/ui/MessageApi.h"

namespace plat {

void GraphEventQueue::SetNotifyWindow(HWND window, UINT message, LONG_PTR instanceData) {
  std::lock_guard lock(m_mutex);
  m_window = window;
  m_message = message;
  m_instanceData = instanceData;
}

void GraphEventQueue::Raise(const GraphEvent& event) {
  HWND window;
  UINT message;
  LONG_PTR instanceData;
  {
    std::lock_guard lock(m_mutex);
    m_events.push_back(event);
    window = m_window;
    message = m_message;
    instanceData = m_instanceData;
  }
  m_arrived.NotifyAll();
  // Posted after the event is queued, so the handler the message wakes always finds it. A window
  // that has gone simply misses the post, as with the real graph.
  if (window) PostMessageA(window, message, 0, instanceData);
}

HRESULT GraphEventQueue::Take(GraphEvent& event, DWORD msTimeout) {
  std::unique_lock lock(m_mutex);
  const auto ready = [this] { return !m_events.empty(); };
  if (!ready()) {
    if (msTimeout == 0) return E_ABORT;
    if (BlockUntil(lock, m_arrived, DeadlineAfter(msTimeout), ready) != WaitOutcome::Ready)
      return E_ABORT;
  }
  event = m_events.front();
  m_events.pop_front();
  return S_OK;
}

}  // namespace plat
