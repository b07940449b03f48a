#pragma once
// The way a thread that waits in poll() is told to end: the thread polls ReadEnd() beside its
// other descriptors, the owner calls Signal() and then joins it. The pipe is close-on-exec, so a
// program the container starts never holds it. Made and destroyed by the owner's thread.
#include "platform/core/Types.h"

namespace jovplayer {

class StopPipe {
 public:
  StopPipe() = default;
  ~StopPipe();
  StopPipe(const StopPipe&) = delete;
  StopPipe& operator=(const StopPipe&) = delete;

  // FALSE when no pipe can be had.
  BOOL Open();
  int ReadEnd() const { return m_fds[0]; }
  // Any thread; makes ReadEnd() readable for good.
  void Signal() const;

 private:
  int m_fds[2] = {-1, -1};
};

}  // namespace jovplayer
