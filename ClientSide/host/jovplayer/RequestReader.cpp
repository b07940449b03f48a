/*
 * Splits a descriptor's bytes into lines on a reader thread and hands them to the UI thread
 * through a mutex-guarded queue. Run polls and reads, Queue stores a line and then posts the
 * message, and Take removes the oldest line. A byte in the stop pipe ends Run, so the destructor
 * can join the thread.
 */
#include "host/jovplayer/RequestReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/jovplayer/ContainerWindow.h"
#include "platform/ui/MessageApi.h"

namespace jovplayer {

RequestReader::~RequestReader() {
  if (m_thread.joinable()) {
    const char stop = 1;
    while (write(m_stop[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
  }
  for (int& fd : m_stop)
    if (fd >= 0) close(fd);
}

BOOL RequestReader::Start() {
  if (pipe(m_stop) != 0) return FALSE;
  m_thread = std::thread([this] { Run(); });
  return TRUE;
}

std::optional<std::string> RequestReader::Take() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The end is reported only from an empty queue, so lines read before it are handed out first.
  if (m_lines.empty()) return m_ended ? std::optional<std::string>(kEndOfInput) : std::nullopt;
  std::string line = std::move(m_lines.front());
  m_lines.pop_front();
  return line;
}

void RequestReader::Queue(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(std::move(line));
  }
  // Posted after the push, so the line is already there when the message is handled.
  PostMessageA(m_target, WM_JOV_REQUEST, 0, 0);
}

void RequestReader::Run() {
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) return;  // the container is going; nobody reads the rest
    // With no timeout and no stop event, m_fd must be the one that is ready, so this read does not
    // block.
    const ssize_t got = read(m_fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<size_t>(got));
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      Queue(pending.substr(0, newline));
      pending.erase(0, newline + 1);
    }
  }
  // A last line without its newline still counts.
  Queue(std::move(pending));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
  }
  PostMessageA(m_target, WM_JOV_REQUEST, 0, 0);
}

}  // namespace jovplayer
