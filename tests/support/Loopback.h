#pragma once
// Loopback sockets for the test servers and probes of the tests, benchmarks and fuzzers: a
// listening socket on 127.0.0.1, a port nothing listens on, and a check that a port takes
// connections. Plain POSIX calls; any thread.
#include <cstdint>

namespace jovtest {

// A listening TCP socket on 127.0.0.1 at `port` (0: any free one), close-on-exec, with the
// address reusable so a server can come back on the port it had; `bound` is the port it got.
// -1 when it cannot listen.
int ListenOnLoopback(uint16_t port, int backlog, uint16_t& bound);
// A port that was free a moment ago and that nothing listens on.
uint16_t UnusedLoopbackPort();
// Whether a connection to 127.0.0.1:port is taken now.
bool LoopbackAccepts(uint16_t port);

}  // namespace jovtest
