#pragma once
// Standard input on a thread of its own: each line read is queued and announced to the
// container's window with a posted WM_JOV_REQUEST, and the end of the input is announced the same
// way after the last line. The UI thread takes the lines; the destructor stops the thread (it
// does not wait for more input) and joins it.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Types.h"

namespace jovplayer {

// What Take gives for the end of the input: no request line can be empty.
inline const std::string kEndOfInput;

class RequestReader {
 public:
  RequestReader(int fd, HWND target) : m_fd(fd), m_target(target) {}
  ~RequestReader();
  RequestReader(const RequestReader&) = delete;
  RequestReader& operator=(const RequestReader&) = delete;

  BOOL Start();
  // The oldest line not yet taken (UI thread); kEndOfInput once every line is taken and the
  // input has ended; nothing while the next line is still to come.
  std::optional<std::string> Take();

 private:
  void Run();
  void Queue(std::string line);

  const int m_fd;
  const HWND m_target;
  int m_stop[2] = {-1, -1};  // a pipe: writing to it wakes the reader to end
  std::thread m_thread;

  std::mutex m_mutex;
  std::deque<std::string> m_lines;  // guarded by m_mutex
  bool m_ended = false;             // guarded by m_mutex
};

}  // namespace jovplayer
