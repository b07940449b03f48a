#include "host/jovplayer/ClientOutputs.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace jovplayer {

void ClientOutputs::Add(ClientId client, int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sockets[client] = fd;
}

void ClientOutputs::Remove(ClientId client) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sockets.erase(client);
}

bool ClientOutputs::Has(ClientId client) {
  if (client == kStandardInput) return true;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sockets.count(client) != 0;
}

BOOL ClientOutputs::Send(ClientId client, const nlohmann::json& line) {
  if (client == kStandardInput) {
    m_standardOutput.Write(line);
    return TRUE;
  }
  const std::string text = JsonLine(line);
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_sockets.find(client);
  if (found == m_sockets.end()) return FALSE;
  WriteLocked(found, text);
  return m_sockets.count(client) != 0;
}

void ClientOutputs::Broadcast(const nlohmann::json& line) {
  if (m_standardEvents == StandardEvents::Printed) m_standardOutput.Write(line);
  const std::string text = JsonLine(line);
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto client = m_sockets.begin(); client != m_sockets.end();) {
    auto next = std::next(client);
    WriteLocked(client, text);
    client = next;
  }
}

void ClientOutputs::WriteLocked(std::map<ClientId, int>::iterator client, const std::string& text) {
  const int fd = client->second;
  size_t written = 0;
  while (written < text.size()) {
    // MSG_NOSIGNAL: a client that has gone must not end the player with SIGPIPE.
    const ssize_t sent = send(fd, text.data() + written, text.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      written += static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait = {fd, POLLOUT, 0};
      if (poll(&wait, 1, kStallMs) > 0 && !(wait.revents & (POLLERR | POLLHUP))) continue;
    }
    // Shut down, not closed: the server still watches the descriptor, sees the end and closes it.
    shutdown(fd, SHUT_RDWR);
    m_sockets.erase(client);
    return;
  }
}

}  // namespace jovplayer
