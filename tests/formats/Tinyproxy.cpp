/*
 * Writes a configuration into the sandbox, starts tinyproxy on it and waits for its port to accept
 * connections. The port and log path chosen on the way are what Url and Log later work from.
 */
#include "formats/Tinyproxy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/StreamServer.h"
#include "media/TestMedia.h"
#include "support/Loopback.h"
#include "support/TestSandbox.h"

namespace formatstest {

namespace {

constexpr const char* kTinyproxy = "/usr/bin/tinyproxy";

}  // namespace

bool Tinyproxy::Installed() { return access(kTinyproxy, X_OK) == 0; }

Tinyproxy::Tinyproxy() {
  const std::string folder = jovtest::SandboxDir() + "/tinyproxy";
  std::filesystem::create_directories(folder);
  m_port = jovtest::UnusedLoopbackPort();
  m_log = folder + "/tinyproxy.log";
  const std::string config = folder + "/tinyproxy.conf";
  // The temporary stream closes at the end of this statement, so the whole configuration is on
  // disk before the proxy starts and reads it.
  std::ofstream(config) << "Port " << m_port << "\nListen 127.0.0.1\nTimeout 30\nLogFile \"" << m_log
                        << "\"\nLogLevel Connect\nMaxClients 16\nAllow 127.0.0.1\n";
  // With -d tinyproxy stays in the foreground, so m_proxy is the proxy itself and the destructor
  // can end it.
  m_proxy = plat::Process::Start({kTinyproxy, "-d", "-c", config});
  if (!m_proxy || !WaitUntilReady(*m_proxy, [&] { return jovtest::LoopbackAccepts(static_cast<uint16_t>(m_port)); }))
    ADD_FAILURE() << "tinyproxy does not listen; see " << m_log;
}

Tinyproxy::~Tinyproxy() {
  // Null when the start failed, which the constructor only records.
  if (m_proxy) m_proxy->Terminate(0);
}

std::string Tinyproxy::Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string Tinyproxy::Log() const {
  const std::vector<unsigned char> bytes = mediatest::ReadFileBytes(m_log);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace formatstest
