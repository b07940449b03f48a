/*
 * Runs the Python HTTP server as a child process for the object's lifetime. The constructor starts
 * it and polls a sandbox file until the child has written its port there. Url and HeldConnections
 * both use that port, which stays 0 when startup fails.
 */
#include "media/TestHttpServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "media/TestMedia.h"
#include "platform/core/Clock.h"
#include "support/TestSandbox.h"

namespace mediatest {

namespace {

std::string ScriptPath() {
  return jovtest::SourcePath("tests/media/test_http_server.py");
}

}  // namespace

TestHttpServer::TestHttpServer(const TlsIdentity* tls, const std::string& folder) {
  static int servers = 0;
  // The counter gives each server in this process its own file, so a later one does not read an
  // earlier one's port.
  const std::string portFile = jovtest::SandboxDir() + "/http-port-" + std::to_string(++servers);
  std::vector<std::string> command{"python3", ScriptPath(), folder.empty() ? TestMediaDir() : folder,
                                   portFile};
  if (tls) command.insert(command.end(), {tls->certificate, tls->key});
  m_server = plat::Process::Start(command);
  if (!m_server) {
    ADD_FAILURE() << "the test HTTP server could not start";
    return;
  }
  // The server writes its port once it listens; ten seconds covers a loaded machine.
  for (int waited = 0; waited < 10000 && m_port == 0 && m_server->IsRunning(); waited += 20) {
    std::ifstream in(portFile);
    // A missing or still empty file fails the read; the port returns to 0 and is tried again after
    // 20 ms.
    if (!(in >> m_port)) {
      m_port = 0;
      Sleep(20);
    }
  }
  if (m_port == 0) ADD_FAILURE() << "the test HTTP server did not come up";
}

TestHttpServer::~TestHttpServer() {
  if (m_server) m_server->Terminate(0);
}

std::string TestHttpServer::Url(const std::string& path, const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

int TestHttpServer::HeldConnections() const {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(m_port));
  std::string answer;
  // With HTTP/1.0 and no keep-alive, the server closes after answering, which ends the recv loop.
  const std::string request = "GET /held HTTP/1.0\r\n\r\n";
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buffer[512];
    for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(got));
  }
  close(socket);
  const size_t body = answer.find("\r\n\r\n");
  // In "HTTP/1.0 200 OK" the four characters from index 8 are " 200". The number is read just past
  // the blank line, so a body of "3" gives 3.
  const bool ok = answer.rfind("HTTP/1.", 0) == 0 && answer.compare(8, 4, " 200") == 0;
  return ok && body != std::string::npos ? std::atoi(answer.c_str() + body + 4) : -1;
}

}  // namespace mediatest
