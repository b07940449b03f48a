// The fetcher through a real proxy: Debian's tinyproxy, started here with a configuration of
// its own. The fetcher never sends the URL's port, so the proxy would ask port 80 of the host;
// instead the scripted server stands behind the proxy as its upstream, which receives every
// request the proxy forwards.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TraceFixture.h"
#include "net/CDownloadFile.h"
#include "net/MakeTempFileName.h"
#include "net/NetTestSupport.h"
#include "net/ScriptedHttpServer.h"
#include "platform/core/ManualClock.h"
#include "platform/os/Process.h"
#include "support/Loopback.h"

namespace {

using jovtest::ServerStep;

std::string FindTinyproxy() {
  for (const char* folder : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin"}) {
    std::string candidate = std::string(folder) + "/tinyproxy";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}


class TinyproxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string binary = FindTinyproxy();
    if (binary.empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
    ASSERT_TRUE(m_origin.IsListening());
    std::string folder = jovtest::FreshTestFolder();
    m_proxyPort = jovtest::ClosedPort();
    std::string config = folder + "/tinyproxy.conf";
    jovtest::WriteWholeFile(config, "Port " + std::to_string(m_proxyPort) +
                                        "\n"
                                        "Listen 127.0.0.1\n"
                                        "Timeout 30\n"
                                        "LogFile \"" +
                                        folder +
                                        "/tinyproxy.log\"\n"
                                        "LogLevel Info\n"
                                        "MaxClients 8\n"
                                        "Allow 127.0.0.1\n"
                                        "Upstream http 127.0.0.1:" +
                                        std::to_string(m_origin.Port()) + "\n");
    int why = 0;
    m_proxy = plat::Process::Start({binary, "-d", "-c", config}, &why);
    ASSERT_TRUE(m_proxy) << "tinyproxy did not start: " << why;
    // Real time: the proxy is a process of its own.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!jovtest::LoopbackAccepts(m_proxyPort)) {
      ASSERT_TRUE(m_proxy->IsRunning()) << "tinyproxy ended; see " << folder << "/tinyproxy.log";
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "tinyproxy does not listen";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    MakeTempFileName(m_local, ".JPG");
    ASSERT_FALSE(m_local.IsEmpty());
  }
  void TearDown() override {
    if (m_proxy) m_proxy->Terminate(0);
    if (!m_local.IsEmpty()) unlink(m_local);
  }

  BOOL FetchThroughProxy(const char* url) {
    plat::ScopedManualClock clock;
    CDownloadFile fetcher;
    fetcher.SetProxy("127.0.0.1", m_proxyPort);
    return fetcher.Download(url, m_local, FALSE);
  }

  jovtest::ScriptedHttpServer m_origin;
  std::unique_ptr<plat::Process> m_proxy;
  uint16_t m_proxyPort = 0;
  CString m_local;
};

TEST_F(TinyproxyTest, FetchGoesThroughTheProxy) {
  std::string body(200000, 'p');
  for (size_t i = 0; i < body.size(); i += 97) body[i] = static_cast<char>('A' + i % 26);
  m_origin.SetScript(
      {ServerStep::Send(jovtest::HttpHeader(
           "HTTP/1.0 200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n")),
       ServerStep::Pause(50), ServerStep::Send(body)});
  ASSERT_TRUE(FetchThroughProxy("http://h/a/b.jpg?q"));
  EXPECT_TRUE(jovtest::ReadWholeFile(m_local.str()) == body);
  ASSERT_EQ(1u, m_origin.Requests().size());
  // The proxy adds its own headers and the default port; the query never left the fetcher.
  EXPECT_EQ(0u, m_origin.Requests()[0].find("GET http://h:80/a/b.jpg HTTP/1.0\r\n"))
      << m_origin.Requests()[0];
}

TEST_F(TinyproxyTest, ErrorThroughTheProxyLeavesNoFile) {
  m_origin.SetScript({ServerStep::Send("HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\ngone")});
  EXPECT_FALSE(FetchThroughProxy("http://h/missing.jpg"));
  EXPECT_FALSE(jovtest::EntryExists(m_local.str()));
}

}  // namespace
