/*
 * Opens short-lived TCP sockets on the loopback interface. The listener and the free-port search
 * share BoundSocket, which binds and reads back the real port; the accept check builds the same
 * kind of address but connects to it.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace jovtest {
namespace {

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Binds a new socket to the port (0: any) and answers it with the port it got, or -1.
int BoundSocket(uint16_t port, uint16_t& bound) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  int reuse = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address = LoopbackAddress(port);
  socklen_t length = sizeof address;
  // Port 0 lets the kernel choose, so getsockname must overwrite address before its port is read.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    return -1;
  }
  bound = ntohs(address.sin_port);
  return s;
}

}  // namespace

int ListenOnLoopback(uint16_t port, int backlog, uint16_t& bound) {
  int s = BoundSocket(port, bound);
  if (s >= 0 && listen(s, backlog) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// Binds without listening, then closes, so the port is free again but not reserved. Answers 0 when
// no socket could be bound.
uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  int s = BoundSocket(0, port);
  if (s >= 0) close(s);
  return port;
}

bool LoopbackAccepts(uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address = LoopbackAddress(port);
  // The kernel completes the connection from the backlog, so the server need not have called
  // accept.
  bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

}  // namespace jovtest
