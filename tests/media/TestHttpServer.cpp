/*
 * Runs a Python script as a child process and learns its port from a file the script writes. A
 * counter gives each server its own file, so one server's port is not mistaken for another's. If
 * startup fails, the port stays 0 and Running() is false.
 */
#include "media/TestHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/TestMedia.h"
#include "platform/core/Clock.h"
#include "support/TestSandbox.h"

namespace mediatest {

namespace {

std::string ScriptPath() {
  return (std::filesystem::path(__FILE__).parent_path() / "test_http_server.py").string();
}

}  // namespace

TestHttpServer::TestHttpServer() {
  static int servers = 0;
  const std::string portFile = jovtest::SandboxDir() + "/http-port-" + std::to_string(++servers);
  m_server = plat::Process::Start({"python3", ScriptPath(), TestMediaDir(), portFile});
  if (!m_server) {
    ADD_FAILURE() << "the test HTTP server could not start";
    return;
  }
  // The server writes its port once it listens; ten seconds covers a loaded machine.
  for (int waited = 0; waited < 10000 && m_port == 0 && m_server->IsRunning(); waited += 20) {
    std::ifstream in(portFile);
    // The file may not exist yet or may still be empty. A failed read resets the port to 0, which
    // keeps the loop polling.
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

}  // namespace mediatest
