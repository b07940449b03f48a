// The fetcher through a real proxy: Debian's tinyproxy, started here with a configuration of
// its own, named to the fetcher by SetProxy (the browser's proxy) or by http_proxy and
// https_proxy. Either the proxy reaches the origin itself, on the port the fetcher's absolute
// URI names, or the scripted server stands behind it as its upstream and receives every request
// the proxy forwards, also for hosts that do not exist.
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
#include "media/TestHttpServer.h"
#include "support/TestCertificates.h"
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
    m_binary = FindTinyproxy();
    if (m_binary.empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
    ASSERT_TRUE(m_origin.IsListening());
    MakeTempFileName(m_local, ".JPG");
    ASSERT_FALSE(m_local.IsEmpty());
  }
  void TearDown() override {
    if (m_proxy) m_proxy->Terminate(0);
    if (!m_local.IsEmpty()) unlink(m_local);
  }

  // With an upstream, every request goes on to the scripted server.
  void StartProxy(bool viaUpstream) {
    m_folder = jovtest::FreshTestFolder();
    m_proxyPort = jovtest::ClosedPort();
    std::string config = m_folder + "/tinyproxy.conf";
    std::string upstream =
        viaUpstream ? "Upstream http 127.0.0.1:" + std::to_string(m_origin.Port()) + "\n" : "";
    jovtest::WriteWholeFile(config, "Port " + std::to_string(m_proxyPort) +
                                        "\n"
                                        "Listen 127.0.0.1\n"
                                        "Timeout 30\n"
                                        "LogFile \"" +
                                        m_folder +
                                        "/tinyproxy.log\"\n"
                                        "LogLevel Info\n"
                                        "MaxClients 8\n"
                                        "Allow 127.0.0.1\n" +
                                        upstream);
    int why = 0;
    m_proxy = plat::Process::Start({m_binary, "-d", "-c", config}, &why);
    ASSERT_TRUE(m_proxy) << "tinyproxy did not start: " << why;
    // Real time: the proxy is a process of its own.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!jovtest::LoopbackAccepts(m_proxyPort)) {
      ASSERT_TRUE(m_proxy->IsRunning()) << "tinyproxy ended; see " << m_folder << "/tinyproxy.log";
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "tinyproxy does not listen";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string ProxyUrl() const { return "http://127.0.0.1:" + std::to_string(m_proxyPort); }

  BOOL FetchThroughProxy(const char* url) {
    plat::ScopedManualClock clock;
    CDownloadFile fetcher;
    fetcher.SetProxy("127.0.0.1", m_proxyPort);
    return fetcher.Download(url, m_local, FALSE);
  }

  BOOL FetchFromEnvironment(const std::string& url) {
    plat::ScopedManualClock clock;
    CDownloadFile fetcher;
    fetcher.SetProxy("", 0);
    return fetcher.Download(url.c_str(), m_local, FALSE);
  }

  jovtest::ScopedNoProxyEnvironment m_clean;
  std::string m_binary;
  std::string m_folder;
  jovtest::ScriptedHttpServer m_origin;
  std::unique_ptr<plat::Process> m_proxy;
  uint16_t m_proxyPort = 0;
  CString m_local;
};

TEST_F(TinyproxyTest, FetchGoesThroughTheProxy) {
  StartProxy(true);
  std::string body(200000, 'p');
  for (size_t i = 0; i < body.size(); i += 97) body[i] = static_cast<char>('A' + i % 26);
  m_origin.SetScript(
      {ServerStep::Send(jovtest::HttpHeader(
           "HTTP/1.0 200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n")),
       ServerStep::Pause(50), ServerStep::Send(body)});
  ASSERT_TRUE(FetchThroughProxy("http://h/a/b.jpg?q"));
  EXPECT_TRUE(jovtest::ReadWholeFile(m_local.str()) == body);
  ASSERT_EQ(1u, m_origin.Requests().size());
  // The proxy adds its own headers and the default port; the query goes on with the path.
  EXPECT_EQ(0u, m_origin.Requests()[0].find("GET http://h:80/a/b.jpg?q HTTP/1.0\r\n"))
      << m_origin.Requests()[0];
}

TEST_F(TinyproxyTest, ErrorThroughTheProxyLeavesNoFile) {
  StartProxy(true);
  m_origin.SetScript({ServerStep::Send("HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\ngone")});
  EXPECT_FALSE(FetchThroughProxy("http://h/missing.jpg"));
  EXPECT_FALSE(jovtest::EntryExists(m_local.str()));
}

// A logo and a station file from a server on a port of its own, through the proxy http_proxy
// names: the proxy can only find the server by the port in the fetcher's absolute URI, and it
// passes the fetcher's Host header on.
TEST_F(TinyproxyTest, HttpProxyFromTheEnvironmentCarriesFetchesToAnyPort) {
  StartProxy(false);
  jovtest::ScopedEnv proxy("http_proxy", ProxyUrl());
  const std::string host = "Host: 127.0.0.1:" + std::to_string(m_origin.Port()) + "\r\n";
  m_origin.SetScript({ServerStep::Send(jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: 4\r\n") + "body")});
  for (const char* path : {"/Logo.jpg", "/Station.nsc"}) {
    SCOPED_TRACE(path);
    size_t before = m_origin.Requests().size();
    ASSERT_TRUE(FetchFromEnvironment(m_origin.Url(path)));
    EXPECT_EQ("body", jovtest::ReadWholeFile(m_local.str()));
    ASSERT_EQ(before + 1, m_origin.Requests().size());
    const std::string request = m_origin.Requests().back();
    EXPECT_EQ(0u, request.find(std::string("GET ") + path + " HTTP/1.")) << request;
    EXPECT_NE(std::string::npos, request.find(host)) << request;
    EXPECT_NE(std::string::npos, request.find("Via: ")) << "not through the proxy: " << request;
  }
}

TEST_F(TinyproxyTest, NoProxyGoesDirect) {
  StartProxy(false);
  jovtest::ScopedEnv proxy("http_proxy", ProxyUrl());
  jovtest::ScopedEnv bypass("no_proxy", "localhost,127.0.0.1");
  m_origin.SetScript({ServerStep::Send(jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: 2\r\n") + "ok")});
  ASSERT_TRUE(FetchFromEnvironment(m_origin.Url("/Logo.jpg")));
  ASSERT_EQ(1u, m_origin.Requests().size());
  EXPECT_EQ("GET /Logo.jpg HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(m_origin.Port()) + "\r\n\r\n",
            m_origin.Requests()[0]);
}

// TLS end to end: the proxy only connects the tunnel (CONNECT) and never sees the request.
TEST_F(TinyproxyTest, HttpsGoesThroughTheProxyByConnect) {
  std::string why;
  const jovtest::TestCertificates* certificates = jovtest::MakeTestCertificates(why);
  if (!certificates) GTEST_SKIP() << why;
  StartProxy(false);
  const std::string folder = jovtest::MakeFolder(m_folder + "/site");
  jovtest::WriteWholeFile(folder + "/Logo.jpg", "secret logo");
  const mediatest::TestHttpServer::TlsIdentity identity{certificates->trustedCertificate,
                                                        certificates->trustedKey};
  mediatest::TestHttpServer server(&identity, folder);
  ASSERT_TRUE(server.Running());
  jovtest::ScopedEnv proxy("https_proxy", ProxyUrl());
  jovtest::ScopedEnv authority("JOV_CA_FILE", certificates->authority);
  const std::string url = server.Url("/file/Logo.jpg", "https");
  ASSERT_TRUE(FetchFromEnvironment(url));
  EXPECT_EQ("secret logo", jovtest::ReadWholeFile(m_local.str()));
  const std::string log = jovtest::ReadWholeFile(m_folder + "/tinyproxy.log");
  EXPECT_NE(std::string::npos, log.find("CONNECT 127.0.0.1:" + url.substr(url.rfind(':') + 1, 5)))
      << log;
}

}  // namespace
