/*
 * Answers loopback clients from one thread that accepts, reads, records and plays in turn, so a
 * second client waits until the first script has ended. The script and the records pass between
 * that thread and the test thread under m_lock, and the script is copied out so that no socket
 * work runs with the lock held. Stopping needs two signals, because the thread may be in poll or
 * in a scripted pause: the eventfd ends the first, the condition variable the second.
 */
#include "net/ScriptedHttpServer.h"
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace jovtest {
namespace {

constexpr int kAwaitCloseLimitMs = 5000;
constexpr int kRequestLimitMs = 5000;

bool SendAll(int s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a send to a client that has already closed into an error; without it
    // SIGPIPE would end the whole test process.
    ssize_t put = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    sent += static_cast<size_t>(put);
  }
  return true;
}

// Reads until the blank line that ends a request, the client closes, or the limit passes.
std::string ReadRequest(int client) {
  std::string request;
  char chunk[4096];
  // The search covers all bytes so far, so a blank line split between two receives is found. A
  // close or time-out returns the partial request, which Serve records as it stands.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd watch{client, POLLIN, 0};
    if (poll(&watch, 1, kRequestLimitMs) <= 0) break;
    ssize_t got = recv(client, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    request.append(chunk, static_cast<size_t>(got));
  }
  return request;
}

void AwaitClose(int client) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAwaitCloseLimitMs);
  char chunk[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    // Short polls let the deadline be checked again. Bytes the client still sends are read and
    // dropped, since its close shows only after them, as a receive of 0.
    pollfd watch{client, POLLIN, 0};
    if (poll(&watch, 1, 50) < 0 && errno != EINTR) return;
    if (!(watch.revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t got = recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(uint16_t port) {
  m_listener = ListenOnLoopback(port, 8, m_port);
  if (m_listener < 0) return;
  m_wake = eventfd(0, EFD_CLOEXEC);
  if (m_wake < 0) {
    close(m_listener);
    m_listener = -1;
    return;
  }
  m_thread = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Set under the lock, so that WaitMs cannot miss the notification between testing m_stop and
    // going to sleep.
    m_stop = true;
  }
  m_stopped.notify_all();
  if (m_thread.joinable()) {
    uint64_t one = 1;
    ssize_t written = write(m_wake, &one, sizeof one);
    (void)written;
    m_thread.join();
  }
  // Both descriptors are closed only after the join, because Serve polls them until it returns.
  if (m_wake >= 0) close(m_wake);
  if (m_listener >= 0) close(m_listener);
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void ScriptedHttpServer::SetScript(std::vector<ServerStep> steps) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_script = std::move(steps);
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_requests;
}

int ScriptedHttpServer::Connections() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_connections;
}

bool ScriptedHttpServer::WaitMs(int ms) {
  std::unique_lock<std::mutex> hold(m_lock);
  // wait_for gives the predicate's value, hence the negation: a full wait gives true, and a stop
  // that was set earlier gives false at once.
  return !m_stopped.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

void ScriptedHttpServer::Serve() {
  for (;;) {
    pollfd watch[2] = {{m_listener, POLLIN, 0}, {m_wake, POLLIN, 0}};
    if (poll(watch, 2, -1) < 0 && errno != EINTR) return;
    // Nothing reads the eventfd, so it stays readable, and a stop signalled while a script was
    // playing is still seen here.
    if (watch[1].revents) return;
    if (!(watch[0].revents & POLLIN)) continue;
    int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string request = ReadRequest(client);
    std::vector<ServerStep> script;
    {
      // Recorded before the first step is played, so a test whose client has its answer also finds
      // the request.
      std::lock_guard<std::mutex> hold(m_lock);
      ++m_connections;
      m_requests.push_back(request);
      script = m_script;
    }
    Play(client, script);
    close(client);
  }
}

void ScriptedHttpServer::Play(int client, const std::vector<ServerStep>& script) {
  for (const ServerStep& step : script) {
    switch (step.kind) {
      case ServerStep::Kind::Send:
        if (!SendAll(client, step.bytes)) return;
        break;
      case ServerStep::Kind::Pause:
        if (!WaitMs(step.ms)) return;
        break;
      case ServerStep::Kind::AwaitClientClose:
        AwaitClose(client);
        break;
    }
  }
}

std::string HttpHeader(const std::string& statusLine, const std::string& headers) {
  return statusLine + "\r\n" + headers + "\r\n";
}

uint16_t ClosedPort() {
  uint16_t port = 0;
  int s = ListenOnLoopback(0, 8, port);
  if (s >= 0) close(s);
  return port;
}

}  // namespace jovtest
