#include "host/jovplayer/IpcServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "host/jovplayer/LineAssembler.h"

namespace jovplayer {
namespace {

constexpr int kBacklog = 16;

bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// A socket client as the server's thread sees it.
struct Connection {
  ClientId id;
  int fd;
  LineAssembler lines;
};

}  // namespace

IpcServer::~IpcServer() {
  if (m_thread.joinable()) {
    m_stop.Signal();
    m_thread.join();
  }
  if (m_listener < 0) return;
  close(m_listener);
  struct stat info {};
  if (lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode) unlink(m_path.c_str());
}

BOOL IpcServer::TakeOverPath(std::string& error) {
  struct stat info {};
  if (lstat(m_path.c_str(), &info) != 0) {
    if (errno == ENOENT) return TRUE;
    error = "--ipc-server: cannot look at " + m_path + ": " + std::strerror(errno);
    return FALSE;
  }
  if (!S_ISSOCK(info.st_mode)) {
    error = "--ipc-server: " + m_path + " exists and is not a socket; it is left as it is";
    return FALSE;
  }
  // A socket file is stale when nobody accepts on it (a player that ended without removing it).
  sockaddr_un address{};
  AddressOf(m_path, address);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) {
    error = std::string("--ipc-server: no socket: ") + std::strerror(errno);
    return FALSE;
  }
  const bool listening = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int connectError = errno;
  close(probe);
  if (listening) {
    error = "--ipc-server: another program listens on " + m_path;
    return FALSE;
  }
  if (connectError != ECONNREFUSED) {
    error = "--ipc-server: cannot reach " + m_path + ": " + std::strerror(connectError);
    return FALSE;
  }
  if (unlink(m_path.c_str()) != 0 && errno != ENOENT) {
    error = "--ipc-server: cannot replace " + m_path + ": " + std::strerror(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL IpcServer::Open(std::string& error) {
  sockaddr_un address{};
  if (!AddressOf(m_path, address)) {
    error = "--ipc-server: the path must have 1 to " + std::to_string(sizeof address.sun_path - 1) + " bytes";
    return FALSE;
  }
  if (!TakeOverPath(error)) return FALSE;
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    error = std::string("--ipc-server: no socket: ") + std::strerror(errno);
    return FALSE;
  }
  // Owner only from the moment the file exists: whoever can connect controls the player. The
  // umask is the process's; the run opens the server before it starts any other thread.
  const mode_t before = umask(0177);
  const int bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int bindError = errno;
  umask(before);
  struct stat info {};
  if (bound != 0 || lstat(m_path.c_str(), &info) != 0 || listen(listener, kBacklog) != 0) {
    error = "--ipc-server: cannot listen on " + m_path + ": " + std::strerror(bound != 0 ? bindError : errno);
    if (bound == 0) unlink(m_path.c_str());
    close(listener);
    return FALSE;
  }
  m_listener = listener;
  m_device = info.st_dev;
  m_inode = info.st_ino;
  return TRUE;
}

BOOL IpcServer::Start(RequestQueue& queue) {
  if (m_listener < 0 || !m_stop.Open()) return FALSE;
  m_queue = &queue;
  m_thread = std::thread([this] { Run(); });
  return TRUE;
}

void IpcServer::Run() {
  std::vector<std::unique_ptr<Connection>> connections;
  ClientId lastId = kStandardInput;
  // The client's requests have ended: its last line and then its end are queued, and its socket
  // is not read again. The UI thread removes it when it comes to the end, after the replies.
  auto end = [&](size_t index) {
    Connection& connection = *connections[index];
    connection.lines.Finish();
    m_queue->Queue(QueuedRequest{connection.id, {}, false, true});
    connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(index));
  };
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    std::vector<pollfd> fds = {{m_stop.ReadEnd(), POLLIN, 0}, {m_listener, POLLIN, 0}};
    for (const auto& connection : connections) fds.push_back({connection->fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;  // the container is going
    // From the last to the first, so that ending one leaves the indices before it as they are.
    for (size_t i = connections.size(); i > 0; --i) {
      if (!fds[i + 1].revents) continue;
      Connection& connection = *connections[i - 1];
      const ssize_t got = read(connection.fd, buffer.data(), buffer.size());
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        end(i - 1);
        continue;
      }
      connection.lines.Feed(buffer.data(), static_cast<size_t>(got));
    }
    if (fds[1].revents & POLLIN) {
      const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const ClientId id = ++lastId;
      connections.push_back(std::make_unique<Connection>(Connection{
          id, fd, LineAssembler([this, id](std::string line, bool tooLong) {
            m_queue->Queue(QueuedRequest{id, std::move(line), tooLong, false});
          })}));
      m_outputs.Add(id, fd);
    }
  }
  for (const auto& connection : connections) m_outputs.Remove(connection->id);
}

}  // namespace jovplayer
