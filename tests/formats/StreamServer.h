#pragma once
// The loopback server of the stream table (stream_server.py beside this file), serving one
// folder as files, redirects, a live stream without length and an internet radio station; and
// Debian's tinyproxy in front of it when a row wants a proxy. Each started by its constructor and
// ended by its destructor; use from the test thread.
#include <memory>
#include <string>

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

class Tinyproxy {
 public:
  // A proxy on a free loopback port, logging each request it forwards; records a test failure
  // when it does not listen.
  Tinyproxy();
  ~Tinyproxy();
  Tinyproxy(const Tinyproxy&) = delete;
  Tinyproxy& operator=(const Tinyproxy&) = delete;

  static bool Installed();
  std::string Url() const;
  std::string Log() const;

 private:
  std::unique_ptr<plat::Process> m_proxy;
  std::string m_log;
  int m_port = 0;
};

}  // namespace formatstest
