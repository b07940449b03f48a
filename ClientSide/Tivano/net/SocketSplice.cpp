#include "net/SocketSplice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// The pipe's default size, when it cannot be made larger.
constexpr int kDefaultPipeBytes = 65536;

bool WriteAll(int fileDescriptor, const char* data, size_t length) {
  while (length > 0) {
    ssize_t put = write(fileDescriptor, data, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    length -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

SocketSplice::SocketSplice() {
  if (pipe2(m_pipe, O_CLOEXEC) != 0) {
    m_pipe[0] = m_pipe[1] = -1;
    return;
  }
  // A larger pipe needs fewer trips; an unprivileged process may be held to a smaller one.
  const int granted = fcntl(m_pipe[1], F_SETPIPE_SZ, kPipeBytes);
  m_capacity = granted > 0 ? granted : kDefaultPipeBytes;
}

SocketSplice::~SocketSplice() {
  for (int end : m_pipe)
    if (end >= 0) close(end);
}

long long SocketSplice::Move(SOCKET from, int fileDescriptor, long long count) {
  if (!IsOpen() || !m_fileTakesSplice) return kNotSpliced;
  const size_t wanted = static_cast<size_t>(std::min<long long>(count, m_capacity));
  ssize_t got;
  do {
    got = splice(from, nullptr, m_pipe[1], nullptr, wanted, SPLICE_F_MOVE | SPLICE_F_MORE);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return got;

  long long inPipe = got;
  while (inPipe > 0) {
    ssize_t put = splice(m_pipe[0], nullptr, fileDescriptor, nullptr,
                         static_cast<size_t>(inPipe), SPLICE_F_MOVE | SPLICE_F_MORE);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EINVAL) {
      // A file system without splice: what came is written the plain way, and the caller
      // takes the rest the same way.
      m_fileTakesSplice = false;
      return DrainPipeByCopy(fileDescriptor, inPipe) ? got : -1;
    }
    if (put <= 0) return -1;
    inPipe -= put;
  }
  return got;
}

bool SocketSplice::DrainPipeByCopy(int fileDescriptor, long long bytes) {
  std::unique_ptr<char[]> buffer(new char[kDefaultPipeBytes]);
  while (bytes > 0) {
    ssize_t got = read(m_pipe[0], buffer.get(),
                       static_cast<size_t>(std::min<long long>(bytes, kDefaultPipeBytes)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !WriteAll(fileDescriptor, buffer.get(), static_cast<size_t>(got)))
      return false;
    bytes -= got;
  }
  return true;
}
