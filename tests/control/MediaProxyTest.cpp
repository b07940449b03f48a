// The media source takes the proxy the control's fetcher would take for the same URL, read from
// the environment as curl reads it: http_proxy for http, https_proxy for https (a tunnel), and
// no_proxy going direct, whatever else is set. Over real sockets: the media tests' server, plain
// and TLS, and tinyproxy, whose log shows what passed through it.
#include <cstdlib>
#include <memory>
#include <string>

#include "control/RealMediaFixture.h"
#include "formats/Tinyproxy.h"
#include "media/TestHttpServer.h"
#include "player/PlayerTypes.h"
#include "support/TestCertificates.h"

namespace {

using mediatest::TestHttpServer;

class MediaProxyTest : public controltest::RealMediaHost {
 protected:
  void SetUp() override {
    if (!formatstest::Tinyproxy::Installed()) GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
    std::string why;
    m_certificates = jovtest::MakeTestCertificates(why);
    if (!m_certificates) GTEST_SKIP() << why;
    RealMediaHost::SetUp();
    setenv("JOV_CA_FILE", m_certificates->authority.c_str(), 1);
    Create({{"ShowErrorPopup", CComVariant(false)}});
  }
  void TearDown() override {
    for (const char* name : {"JOV_CA_FILE", "http_proxy", "https_proxy", "no_proxy"}) unsetenv(name);
  }

  const jovtest::TestCertificates* m_certificates = nullptr;
};

TEST_F(MediaProxyTest, EachUrlGoesThroughTheProxyTheEnvironmentNamesForItOrDirect) {
  formatstest::Tinyproxy proxy;
  const TestHttpServer::TlsIdentity identity{m_certificates->trustedCertificate, m_certificates->trustedKey};
  TestHttpServer plain;
  TestHttpServer secure(&identity);
  ASSERT_TRUE(plain.Running() && secure.Running());
  // A proxy that nobody listens on: a URL sent there would fail to open.
  const std::string nowhere = "http://127.0.0.1:9";
  const struct Case {
    const char* name;
    const TestHttpServer* server;
    const char* scheme;
    std::string httpProxy, httpsProxy, noProxy;
    bool proxied;
  } cases[] = {
      {"http through http_proxy", &plain, "http", proxy.Url(), nowhere, "", true},
      {"http exempt by no_proxy", &plain, "http", nowhere, "", "localhost,127.0.0.1", false},
      {"https through https_proxy", &secure, "https", nowhere, proxy.Url(), "", true},
      {"https without https_proxy", &secure, "https", nowhere, "", "", false},
      {"https exempt by no_proxy", &secure, "https", "", nowhere, "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto set = [](const char* name, const std::string& value) {
      if (value.empty())
        unsetenv(name);
      else
        setenv(name, value.c_str(), 1);
    };
    set("http_proxy", c.httpProxy);
    set("https_proxy", c.httpsProxy);
    set("no_proxy", c.noProxy);
    const std::string url = c.server->Url("/file/colours.ogv", c.scheme);
    const std::string hostAndPort = url.substr(url.find("//") + 2, url.find("/file/") - url.find("//") - 2);
    const size_t logged = proxy.Log().size();
    m_seen.clear();
    EXPECT_EQ(CallLong("Open", {CComVariant(url.c_str())}), 1);
    EXPECT_TRUE(WaitFor("Play()")) << ::testing::PrintToString(m_seen);
    const std::string passed = proxy.Log().substr(logged);
    // A plain request names the whole URL to the proxy; a secure one asks for a tunnel.
    const std::string asked = c.server == &plain ? "GET " + url : "CONNECT " + hostAndPort;
    EXPECT_EQ(passed.find(asked) != std::string::npos, c.proxied) << passed;
    CallLong("Close", {});
  }
}

}  // namespace
