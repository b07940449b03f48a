/*
 * Turns the bytes of standard input into queued requests. Run waits in poll() on the input and the
 * stop pipe together and feeds what it reads to the line assembler.
 */
#include "host/jovplayer/RequestReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/jovplayer/LineAssembler.h"

namespace jovplayer {

RequestReader::~RequestReader() {
  if (!m_thread.joinable()) return;
  m_stop.Signal();
  m_thread.join();
}

BOOL RequestReader::Start() {
  // Run polls the pipe and the destructor signals it, so it must exist before the thread does.
  if (!m_stop.Open()) return FALSE;
  m_thread = std::thread([this] { Run(); });
  return TRUE;
}

void RequestReader::Run() {
  LineAssembler lines([this](std::string line, bool tooLong) {
    m_queue.Queue(QueuedRequest{kStandardInput, std::move(line), tooLong, false});
  });
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop.ReadEnd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) return;  // the container is going; nobody reads the rest
    const ssize_t got = read(m_fd, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero is the end of the input; a lasting read error ends the requests the same way.
    if (got <= 0) break;
    lines.Feed(buffer.data(), static_cast<size_t>(got));
  }
  lines.Finish();
  m_queue.Queue(QueuedRequest{kStandardInput, {}, false, true});
}

}  // namespace jovplayer
