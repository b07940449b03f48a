#include "formats/StreamServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "media/TestMedia.h"
#include "support/Loopback.h"
#include "support/TestSandbox.h"

namespace formatstest {

namespace {

constexpr const char* kTinyproxy = "/usr/bin/tinyproxy";

// Real time: both servers are processes of their own, and ten seconds cover a loaded machine.
template <typename Ready>
bool WaitUntil(plat::Process& process, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (!process.IsRunning() || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

StreamServer::StreamServer(const std::string& folder) {
  static int servers = 0;
  const std::string portFile = jovtest::SandboxDir() + "/stream-port-" + std::to_string(++servers);
  const std::string script = (std::filesystem::path(__FILE__).parent_path() / "stream_server.py").string();
  m_server = plat::Process::Start({"python3", script, folder, portFile});
  if (!m_server) {
    ADD_FAILURE() << "the stream server could not start";
    return;
  }
  const bool up = WaitUntil(*m_server, [&] {
    std::ifstream in(portFile);
    return static_cast<bool>(in >> m_port);
  });
  if (!up) {
    m_port = 0;
    ADD_FAILURE() << "the stream server did not come up";
  }
}

StreamServer::~StreamServer() {
  if (m_server) m_server->Terminate(0);
}

std::string StreamServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int StreamServer::RangedRequests() const {
  const std::string answer = jovtest::SandboxDir() + "/ranges.txt";
  return mediatest::RunProgram({"curl", "-sf", "-o", answer, Url("/ranges")}) == 0 ? std::atoi(ReadText(answer).c_str()) : -1;
}

bool Tinyproxy::Installed() { return access(kTinyproxy, X_OK) == 0; }

Tinyproxy::Tinyproxy() {
  const std::string folder = jovtest::SandboxDir() + "/tinyproxy";
  std::filesystem::create_directories(folder);
  m_port = jovtest::UnusedLoopbackPort();
  m_log = folder + "/tinyproxy.log";
  const std::string config = folder + "/tinyproxy.conf";
  std::ofstream(config) << "Port " << m_port << "\nListen 127.0.0.1\nTimeout 30\nLogFile \"" << m_log
                        << "\"\nLogLevel Connect\nMaxClients 16\nAllow 127.0.0.1\n";
  m_proxy = plat::Process::Start({kTinyproxy, "-d", "-c", config});
  if (!m_proxy || !WaitUntil(*m_proxy, [&] { return jovtest::LoopbackAccepts(static_cast<uint16_t>(m_port)); }))
    ADD_FAILURE() << "tinyproxy does not listen; see " << m_log;
}

Tinyproxy::~Tinyproxy() {
  if (m_proxy) m_proxy->Terminate(0);
}

std::string Tinyproxy::Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string Tinyproxy::Log() const { return ReadText(m_log); }

}  // namespace formatstest
