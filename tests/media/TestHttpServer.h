#pragma once
// The loopback HTTP server of the media tests (test_http_server.py beside this file), serving
// the test media: files, error answers, redirects and live-like streams that stall, drop and
// resume; over HTTPS when given a certificate and its key. One server per object, started by the constructor and ended by the destructor; use
// from the test thread.
#include <memory>
#include <string>

#include "platform/os/Process.h"

namespace mediatest {

class TestHttpServer {
 public:
  struct TlsIdentity {
    std::string certificate;  // PEM
    std::string key;
  };

  // Serves the files of `folder` (the test media when empty), over HTTPS with `tls`; records a
  // test failure when the server does not come up.
  explicit TestHttpServer(const TlsIdentity* tls = nullptr, const std::string& folder = {});
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool Running() const { return m_port != 0; }
  // "<scheme>://127.0.0.1:<port><path>", path starting with '/'.
  std::string Url(const std::string& path, const std::string& scheme = "http") const;
  // How many /stall connections the server holds open now; -1 when it cannot be asked.
  int HeldConnections() const;

 private:
  std::unique_ptr<plat::Process> m_server;
  int m_port = 0;
};

}  // namespace mediatest
