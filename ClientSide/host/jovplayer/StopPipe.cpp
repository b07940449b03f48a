/*
 * Wakes a thread blocked in poll() by writing one byte to a pipe; opening it again keeps the pipe
 * already there.
 */
#include "host/jovplayer/StopPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace jovplayer {

StopPipe::~StopPipe() {
  for (int fd : m_fds)
    if (fd >= 0) close(fd);
}

BOOL StopPipe::Open() { return m_fds[0] >= 0 || pipe2(m_fds, O_CLOEXEC) == 0 ? TRUE : FALSE; }

void StopPipe::Signal() const {
  const char stop = 1;
  while (write(m_fds[1], &stop, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace jovplayer
