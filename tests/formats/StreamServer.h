#pragma once
// The loopback server of the stream table (stream_server.py beside this file), serving one
// folder as files, redirects, a live stream without length and an internet radio station. Started
// by its constructor and ended by its destructor; use from the test thread.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/os/Process.h"

namespace formatstest {

class StreamServer {
 public:
  // Serves `folder`; records a test failure when the server does not come up.
  explicit StreamServer(const std::string& folder);
  ~StreamServer();
  StreamServer(const StreamServer&) = delete;
  StreamServer& operator=(const StreamServer&) = delete;

  bool Running() const { return m_port != 0; }
  // "http://127.0.0.1:<port><path>", path starting with '/'.
  std::string Url(const std::string& path) const;
  // How many requests asked for a range past the first byte; -1 when it cannot be asked.
  int RangedRequests() const;

 private:
  std::unique_ptr<plat::Process> m_server;
  int m_port = 0;
};

// Real time: a server is a process of its own, and ten seconds cover a loaded machine. False when
// the process ends or the time runs out first.
template <typename Ready>
bool WaitUntilReady(plat::Process& process, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (!process.IsRunning() || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace formatstest
