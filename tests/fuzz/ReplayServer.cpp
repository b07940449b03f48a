/*
 * Serves one connection at a time on its own thread: accept, read the request, send the current
 * answer, close. The answer, piece size and stop flag pass between threads under m_lock, and each
 * connection works on its own copy. Destruction sets the flag, wakes the accept, joins the thread
 * and only then closes the listener.
 */
#include "ReplayServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "FuzzSupport.h"
#include "support/Loopback.h"

namespace jovfuzz {
namespace {

// A request that has not ended within this time is answered anyway.
constexpr int kRequestWaitMs = 1000;

void ReadRequest(int client) {
  std::string request;
  char buffer[2048];
  // Searches all the text gathered so far, so a blank line split across two reads is still found.
  // The wait applies to each read, not to the whole request.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd ready{client, POLLIN, 0};
    if (poll(&ready, 1, kRequestWaitMs) <= 0) return;
    ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

ReplayServer::ReplayServer() {
  m_listener = jovtest::ListenOnLoopback(0, 8, m_port);
  Require(m_listener >= 0, "the replay server cannot listen");
  // Started last, once the listener is open and the fields declared after m_thread have been
  // constructed.
  m_thread = std::thread([this] { Serve(); });
}

ReplayServer::~ReplayServer() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Set before the shutdown, so the woken thread finds it and leaves its loop.
    m_stop = true;
  }
  // Ends the accept that the serving thread is blocked in.
  shutdown(m_listener, SHUT_RDWR);
  m_thread.join();
  close(m_listener);
}

void ReplayServer::SetAnswer(std::string bytes, size_t pieceSize) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_answer = std::move(bytes);
  m_pieceSize = pieceSize;
}

void ReplayServer::Serve() {
  for (;;) {
    int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_stop) {
        if (client >= 0) close(client);
        return;
      }
    }
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

void ReplayServer::Answer(int client) {
  int on = 1;
  // Without this the kernel could hold back small pieces and merge them.
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ReadRequest(client);
  std::string answer;
  size_t pieceSize = 0;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    answer = m_answer;
    pieceSize = m_pieceSize == 0 ? answer.size() : m_pieceSize;
  }
  for (size_t sent = 0; sent < answer.size();) {
    // The last piece may be shorter: 10 bytes in pieces of 4 go out as 4, 4 and 2.
    size_t piece = std::min(pieceSize, answer.size() - sent);
    // The client may stop reading and close at any point: the failed send ends the answer.
    ssize_t put = send(client, answer.data() + sent, piece, MSG_NOSIGNAL);
    if (put <= 0) return;
    sent += static_cast<size_t>(put);
  }
}

}  // namespace jovfuzz
