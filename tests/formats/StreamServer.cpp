/*
 * Runs the Python stream server as a child process and learns its port through a file. The
 * constructor passes the script a file path and polls it until a number can be read; Url and
 * RangedRequests then build on that port, which is zero if start-up failed.
 */
#include "formats/StreamServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "media/TestMedia.h"
#include "support/TestSandbox.h"

namespace formatstest {

namespace {

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

StreamServer::StreamServer(const std::string& folder) {
  static int servers = 0;
  const std::string portFile = jovtest::SandboxDir() + "/stream-port-" + std::to_string(++servers);
  const std::string script = jovtest::SourcePath("tests/formats/stream_server.py");
  m_server = plat::Process::Start({"python3", script, folder, portFile});
  if (!m_server) {
    ADD_FAILURE() << "the stream server could not start";
    return;
  }
  const bool up = WaitUntilReady(*m_server, [&] {
    // The file is reopened on each poll, and a missing or empty one simply reads as not ready.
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
  // With -f curl fails on an HTTP error, so an error page is not parsed as a count.
  if (mediatest::RunProgram({"curl", "-sf", "-o", answer, Url("/ranges")}) != 0) return -1;
  return std::atoi(Text(mediatest::ReadFileBytes(answer)).c_str());
}

}  // namespace formatstest
