/*
 * Delivers protocol lines as JSON text, to standard output or to the sockets in a table keyed by
 * client id. Send and Broadcast build the text before they take m_mutex, then WriteLocked pushes
 * it out under the lock, so two lines to one socket never mix. A failed write only marks the
 * socket unwritable; Remove or the destructor closes the descriptor.
 */
#include "host/jovplayer/ClientOutputs.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace jovplayer {

ClientOutputs::~ClientOutputs() {
  for (const auto& [client, socket] : m_sockets) close(socket.fd);
}

void ClientOutputs::Add(ClientId client, int fd) {
  plat::MutexLock lock(m_mutex);
  m_sockets[client] = Socket{fd, true};
}

void ClientOutputs::Remove(ClientId client) {
  plat::MutexLock lock(m_mutex);
  const auto found = m_sockets.find(client);
  if (found == m_sockets.end()) return;
  close(found->second.fd);
  m_sockets.erase(found);
}

bool ClientOutputs::Has(ClientId client) {
  if (client == kStandardInput) return true;
  plat::MutexLock lock(m_mutex);
  const auto found = m_sockets.find(client);
  return found != m_sockets.end() && found->second.writable;
}

BOOL ClientOutputs::Send(ClientId client, const nlohmann::json& line) {
  if (client == kStandardInput) {
    m_standardOutput.Write(line);
    return TRUE;
  }
  const std::string text = JsonLine(line);
  plat::MutexLock lock(m_mutex);
  const auto found = m_sockets.find(client);
  if (found == m_sockets.end() || !found->second.writable) return FALSE;
  WriteLocked(found->second, text);
  // WriteLocked reports a failure only by clearing the flag, so it is read again after the write.
  return found->second.writable;
}

void ClientOutputs::Broadcast(const nlohmann::json& line) {
  if (m_standardEvents == StandardEvents::Printed) m_standardOutput.Write(line);
  const std::string text = JsonLine(line);
  plat::MutexLock lock(m_mutex);
  for (auto& [client, socket] : m_sockets)
    if (socket.writable) WriteLocked(socket, text);
}

void ClientOutputs::WriteLocked(Socket& socket, const std::string& text) {
  size_t written = 0;
  // One send may take part of the line: if 60 of 100 bytes go, the next turn starts at offset 60.
  while (written < text.size()) {
    // MSG_NOSIGNAL: a client that has gone must not end the player with SIGPIPE.
    const ssize_t sent = send(socket.fd, text.data() + written, text.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      written += static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The socket's buffer is full, so wait for room. The limit starts anew at each wait, so a
      // slow client that keeps reading is not cut off.
      pollfd wait = {socket.fd, POLLOUT, 0};
      if (poll(&wait, 1, kStallMs) > 0 && !(wait.revents & (POLLERR | POLLHUP))) continue;
    }
    // Shut down, not closed: the server still reads the descriptor, sees the end and queues it.
    shutdown(socket.fd, SHUT_RDWR);
    socket.writable = false;
    return;
  }
}

}  // namespace jovplayer
