#pragma once
// Standard input on a thread of its own: each line read is queued as a request of
// kStandardInput, and the end of the input is queued after the last line. The destructor stops
// the thread (it does not wait for more input) and joins it.
#include <thread>

#include "host/jovplayer/RequestQueue.h"
#include "host/jovplayer/StopPipe.h"

namespace jovplayer {

class RequestReader {
 public:
  RequestReader(int fd, RequestQueue& queue) : m_fd(fd), m_queue(queue) {}
  ~RequestReader();
  RequestReader(const RequestReader&) = delete;
  RequestReader& operator=(const RequestReader&) = delete;

  BOOL Start();

 private:
  void Run();

  const int m_fd;
  RequestQueue& m_queue;
  StopPipe m_stop;  // wakes the reader to end
  std::thread m_thread;
};

}  // namespace jovplayer
