// The fetcher over TLS against the media tests' server speaking HTTPS with certificates made at
// test time: one signed by the test's own authority, which the test trusts through JOV_CA_FILE,
// and a self-signed one nobody trusts. The fetch is real: GnuTLS verifying against the system
// store plus that file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "TraceFixture.h"
#include "media/TestHttpServer.h"
#include "net/CDownloadFile.h"
#include "net/MakeTempFileName.h"
#include "net/NetTestSupport.h"
#include "platform/core/ManualClock.h"
#include "support/TestCertificates.h"

namespace {

using mediatest::TestHttpServer;

// With the trace on: a refused server is the one failure the fetcher says why of.
class HttpsFetchTest : public jovtest::TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    std::string why;
    m_certificates = jovtest::MakeTestCertificates(why);
    if (!m_certificates) GTEST_SKIP() << why;
    m_folder = jovtest::FreshTestFolder();
    m_body = std::string(100000, 'q');
    for (size_t i = 0; i < m_body.size(); i += 13) m_body[i] = static_cast<char>('a' + i % 26);
    jovtest::WriteWholeFile(m_folder + "/Logo.jpg", m_body);
    MakeTempFileName(m_local, ".JPG");
    ASSERT_FALSE(m_local.IsEmpty());
  }
  void TearDown() override {
    if (!m_local.IsEmpty()) unlink(m_local);
    TraceTest::TearDown();
  }

  enum class Identity { Signed, Expired, SelfSigned };
  std::unique_ptr<TestHttpServer> Serve(Identity which) {
    const TestHttpServer::TlsIdentity identity =
        which == Identity::Signed
            ? TestHttpServer::TlsIdentity{m_certificates->trustedCertificate, m_certificates->trustedKey}
        : which == Identity::Expired
            ? TestHttpServer::TlsIdentity{m_certificates->expiredCertificate, m_certificates->trustedKey}
            : TestHttpServer::TlsIdentity{m_certificates->untrustedCertificate,
                                          m_certificates->untrustedKey};
    return std::make_unique<TestHttpServer>(&identity, m_folder);
  }

  BOOL Fetch(const std::string& url) {
    plat::ScopedManualClock clock;
    CDownloadFile fetcher;
    fetcher.SetProxy("", 0);
    return fetcher.Download(url.c_str(), m_local, FALSE);
  }

  jovtest::ScopedNoProxyEnvironment m_direct;
  const jovtest::TestCertificates* m_certificates = nullptr;
  std::string m_folder;
  std::string m_body;
  CString m_local;
};

TEST_F(HttpsFetchTest, OnlyAVerifiedServerIsFetchedFrom) {
  struct Case {
    const char* name;
    Identity identity;
    bool trustTestAuthority;
    const char* host;
    const char* refusal;  // nullptr: fetched
  } cases[] = {
      {"signed by the trusted authority", Identity::Signed, true, "127.0.0.1", nullptr},
      {"the same by its host name", Identity::Signed, true, "localhost", nullptr},
      {"an authority the system does not know", Identity::Signed, false, "127.0.0.1",
       "issuer is unknown"},
      {"expired", Identity::Expired, true, "127.0.0.1", "expired"},
      {"self-signed", Identity::SelfSigned, true, "127.0.0.1", "issuer is unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TestHttpServer> server = Serve(c.identity);
    ASSERT_TRUE(server->Running());
    jovtest::ScopedEnv authority(
        "JOV_CA_FILE", c.trustTestAuthority ? std::optional(m_certificates->authority) : std::nullopt);
    MakeTempFileName(m_local, ".JPG");
    const std::string url = server->Url("/file/Logo.jpg", "https");
    const size_t logged = jovtest::ReadWholeFile(LogPath()).size();
    EXPECT_EQ(c.refusal == nullptr, Fetch(url.substr(0, 8) + c.host + url.substr(url.find(':', 8))));
    const std::string trace = jovtest::ReadWholeFile(LogPath()).substr(logged);
    if (!c.refusal) {
      EXPECT_TRUE(jovtest::ReadWholeFile(m_local.str()) == m_body);
      EXPECT_EQ("", trace);
    } else {
      EXPECT_FALSE(jovtest::EntryExists(m_local.str()));
      EXPECT_NE(std::string::npos, trace.find("TLS connection to ")) << trace;
      EXPECT_NE(std::string::npos, trace.find(c.refusal)) << trace;
    }
  }
}

TEST_F(HttpsFetchTest, PlainHttpToATlsServerFails) {
  std::unique_ptr<TestHttpServer> server = Serve(Identity::Signed);
  ASSERT_TRUE(server->Running());
  jovtest::ScopedEnv authority("JOV_CA_FILE", m_certificates->authority);
  EXPECT_FALSE(Fetch(server->Url("/file/Logo.jpg", "http")));
  EXPECT_FALSE(jovtest::EntryExists(m_local.str()));
}

}  // namespace
