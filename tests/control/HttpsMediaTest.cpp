// The control opening media over https: the locator keeps the rewritten form the host reads back
// in MediaURL (every "HTTP" rewritten, so "HTTPS" reads "IXSS"), and the clip still comes over
// TLS from a server the control can verify; a server it cannot verify is a failed connection
// whose details say why. The test's own authority is trusted through JOV_CA_FILE. Plain and
// secure media through the environment's proxies, over real sockets with tinyproxy.
#include <cstdlib>
#include <memory>
#include <string>

#include "control/RealMediaFixture.h"
#include "formats/Tinyproxy.h"
#include "media/TestHttpServer.h"
#include "media/TestMedia.h"
#include "platform/core/CString.h"
#include "platform/media/MediaErrors.h"
#include "player/PlayerTypes.h"
#include "support/TestCertificates.h"
#include "support/TestSandbox.h"

namespace {

using mediatest::TestHttpServer;

class HttpsMediaTest : public controltest::RealMediaHost {
 protected:
  void SetUp() override {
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

  std::unique_ptr<TestHttpServer> Serve(bool trusted) {
    const TestHttpServer::TlsIdentity identity =
        trusted ? TestHttpServer::TlsIdentity{m_certificates->trustedCertificate, m_certificates->trustedKey}
                : TestHttpServer::TlsIdentity{m_certificates->untrustedCertificate, m_certificates->untrustedKey};
    auto server = std::make_unique<TestHttpServer>(&identity);
    EXPECT_TRUE(server->Running());
    return server;
  }

  const jovtest::TestCertificates* m_certificates = nullptr;
};

TEST_F(HttpsMediaTest, AClipOverHttpsPlaysAndReadsBackRewritten) {
  std::unique_ptr<TestHttpServer> server = Serve(true);
  const std::string url = server->Url("/file/colours.ogv", "https");
  EXPECT_EQ(CallLong("Open", {CComVariant(url.c_str())}), 1);
  EXPECT_TRUE(WaitFor("Play()")) << ::testing::PrintToString(m_seen);
  EXPECT_TRUE(WaitForState(PLAYER_PLAYING));
  CString rewritten(("IXSS" + url.substr(5)).c_str());
  EXPECT_EQ(GetText("MediaURL"), std::string(static_cast<const char*>(rewritten.MakeUpper())));
}

// A clip, and a station file: its fetch fails the same verification, and the locator then goes
// to the graph as it was, which fails it again. The details say why the certificate was refused,
// and never the password the locator carries.
TEST_F(HttpsMediaTest, AServerWhoseCertificateIsRefusedCannotBeConnectedToAndTheDetailsSayWhy) {
  // A certificate that vouches for itself, trusted, but made for a name other than the server's.
  const std::string elsewhere = jovtest::SandboxDir() + "/elsewhere";
  const std::string elsewhereCertificate = elsewhere + ".pem";
  ASSERT_EQ(mediatest::RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                   "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                   "/CN=elsewhere.invalid", "-addext", "subjectAltName=DNS:elsewhere.invalid",
                                   "-keyout", elsewhere + ".key", "-out", elsewhereCertificate}),
            0);
  const TestHttpServer::TlsIdentity elsewhereIdentity{elsewhereCertificate, elsewhere + ".key"};
  std::unique_ptr<TestHttpServer> selfSigned = Serve(false);
  TestHttpServer wrongHost(&elsewhereIdentity);
  ASSERT_TRUE(wrongHost.Running());
  const struct Case {
    const TestHttpServer* server;
    const char* authorities;  // JOV_CA_FILE
    const char* why;
  } cases[] = {
      {selfSigned.get(), m_certificates->authority.c_str(), "it is signed by an unknown authority"},
      {&wrongHost, elsewhereCertificate.c_str(), "it was made for another host"},
  };
  const std::string refused = "Errors(" + std::to_string(static_cast<long>(VFW_E_CANNOT_CONNECT)) +
                              ",Cannot connect to server,TLS: the certificate of https://viewer:***@127.0.0.1:";
  for (const Case& c : cases) {
    setenv("JOV_CA_FILE", c.authorities, 1);
    for (const char* path : {"/file/colours.ogv", "/file/station.nsc"}) {
      const std::string url = c.server->Url(path, "https").insert(8, "viewer:S3CRET@");
      SCOPED_TRACE(url);
      m_seen.clear();
      EXPECT_EQ(CallLong("Open", {CComVariant(url.c_str())}), 1);
      EXPECT_TRUE(WaitFor([&](const std::string& event) {
        return event.rfind(refused, 0) == 0 && event.find(path) != std::string::npos &&
               event.find(std::string(" is not trusted: ") + c.why + ")") != std::string::npos;
      })) << ::testing::PrintToString(m_seen);
      EXPECT_THAT(m_seen, ::testing::Not(::testing::Contains("Play()")));
      EXPECT_THAT(::testing::PrintToString(m_seen), ::testing::Not(::testing::HasSubstr("S3CRET")));
    }
  }
}

// The media source takes the proxy the control's fetcher would take for the same URL, read from
// the environment as curl reads it: http_proxy for http, https_proxy for https (a tunnel), and
// no_proxy going direct, whatever else is set. tinyproxy's log shows what passed through it.
TEST_F(HttpsMediaTest, EachUrlGoesThroughTheProxyTheEnvironmentNamesForItOrDirect) {
  if (!formatstest::Tinyproxy::Installed()) GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
  formatstest::Tinyproxy proxy;
  TestHttpServer plain;
  ASSERT_TRUE(plain.Running());
  std::unique_ptr<TestHttpServer> trusted = Serve(true);
  const TestHttpServer* secure = trusted.get();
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
      {"https through https_proxy", secure, "https", nowhere, proxy.Url(), "", true},
      {"https without https_proxy", secure, "https", nowhere, "", "", false},
      {"https exempt by no_proxy", secure, "https", "", nowhere, "127.0.0.1", false},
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
