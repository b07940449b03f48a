/*
 * Passes requests to the target window's thread in order of arrival, with one posted message for
 * each.
 */
#include "host/jovplayer/RequestQueue.h"

#include "host/jovplayer/ContainerWindow.h"
#include "platform/ui/MessageApi.h"

namespace jovplayer {

void RequestQueue::Queue(QueuedRequest request) {
  {
    plat::MutexLock lock(m_mutex);
    m_requests.push_back(std::move(request));
  }
  // Posted after the push, so whoever handles the message can find the request.
  PostMessageA(m_target, WM_JOV_REQUEST, 0, 0);
}

std::optional<QueuedRequest> RequestQueue::Take() {
  plat::MutexLock lock(m_mutex);
  if (m_requests.empty()) return std::nullopt;
  QueuedRequest request = std::move(m_requests.front());
  m_requests.pop_front();
  return request;
}

}  // namespace jovplayer
