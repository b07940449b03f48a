#pragma once
// A body moved from a plain TCP socket into a file by the kernel (splice through a pipe), so the
// bytes are never copied through this process: the fetcher's way to store a body of known
// length at the socket's speed. Owns its pipe; one thread uses it, for one fetch.
#include <cstddef>

#include "platform/os/WinSock.h"

class SocketSplice {
 public:
  // The kernel carries this much at a time, the pipe's capacity when it can be had.
  static constexpr int kPipeBytes = 1 << 20;

  SocketSplice();
  ~SocketSplice();
  SocketSplice(const SocketSplice&) = delete;
  SocketSplice& operator=(const SocketSplice&) = delete;

  // Whether bytes can go this way at all (a pipe could be made).
  bool IsOpen() const { return m_pipe[0] >= 0; }

  // Moves what the socket has, up to `count` bytes, into the file at its position: the bytes
  // stored (more than 0), 0 when the server closed the connection, -1 when the receive failed
  // or timed out (the socket's own time-outs apply) or the file took a write badly, and
  // kNotSpliced when the file does not take spliced bytes, before anything was received.
  static constexpr long long kNotSpliced = -2;
  long long Move(SOCKET from, int fileDescriptor, long long count);

 private:
  // Writes the bytes waiting in the pipe into the file the plain way (read and write).
  bool DrainPipeByCopy(int fileDescriptor, long long bytes);

  int m_pipe[2] = {-1, -1};
  int m_capacity = 0;
  // Cleared once the file refused a splice; from then on Move answers kNotSpliced.
  bool m_fileTakesSplice = true;
};
