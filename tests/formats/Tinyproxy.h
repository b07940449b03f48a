#pragma once
// Debian's tinyproxy on a free loopback port with a configuration of its own, logging each request
// it forwards, for the stream rows that go through a proxy. Started by its constructor and ended by
// its destructor; use from the test thread.
#include <memory>
#include <string>

#include "platform/os/Process.h"

namespace formatstest {

class Tinyproxy {
 public:
  // Records a test failure when the proxy does not listen.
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
