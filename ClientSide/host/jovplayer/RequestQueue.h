#pragma once
// The requests of every client in the order they arrived: the reading threads queue them and
// announce each to the container's window with a posted WM_JOV_REQUEST; the UI thread takes
// them. The end of a client's requests is queued the same way, after its last line.
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/ThreadSafety.h"
#include "platform/core/Types.h"

namespace jovplayer {

// Who a request came from: standard input, or a socket client by the number it got.
using ClientId = int;
constexpr ClientId kStandardInput = 0;

struct QueuedRequest {
  ClientId client = kStandardInput;
  std::string line;
  bool tooLong = false;     // refused by the reader's bound; `line` is empty
  bool endOfInput = false;  // the client's requests have ended (standard input's: the run ends)
};

class RequestQueue {
 public:
  explicit RequestQueue(HWND target) : m_target(target) {}

  // Any thread.
  void Queue(QueuedRequest request);
  // The oldest request not yet taken; nothing when none is waiting (UI thread).
  std::optional<QueuedRequest> Take();

 private:
  const HWND m_target;
  plat::Mutex m_mutex;
  std::deque<QueuedRequest> m_requests GUARDED_BY(m_mutex);
};

}  // namespace jovplayer
