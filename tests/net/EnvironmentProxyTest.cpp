// Which proxy the environment names for a URL, read as curl reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/CDownloadFile.h"
#include "net/NetTestSupport.h"
#include "net/ProxyFromEnvironment.h"
#include "net/ScriptedHttpServer.h"
#include "platform/core/ManualClock.h"

namespace {

TEST(EnvironmentProxyTest, ProxyValuesParseAsCurlReadsThem) {
  struct Case {
    const char* value;
    bool valid;
    const char* host;
    WORD port;
    const char* user;
    const char* password;
  } cases[] = {
      {"http://proxy.example:3128", true, "proxy.example", 3128, "", ""},
      {"http://proxy.example:3128/", true, "proxy.example", 3128, "", ""},
      {"proxy.example:8080", true, "proxy.example", 8080, "", ""},
      {"HTTP://proxy.example", true, "proxy.example", 1080, "", ""},
      {"http://ann:s%40cret@10.0.0.1:81", true, "10.0.0.1", 81, "ann", "s@cret"},
      {"http://ann@10.0.0.1:81", true, "10.0.0.1", 81, "ann", ""},
      // What the fetcher cannot speak to is no proxy, rather than a wrong one.
      {"socks5://10.0.0.1:1080", false, "", 0, "", ""},
      {"https://10.0.0.1:443", false, "", 0, "", ""},
      {"http://10.0.0.1:99999", false, "", 0, "", ""},
      {"http://10.0.0.1:x", false, "", 0, "", ""},
      {"http://:81", false, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::optional<ProxyServer> proxy = ParseProxyValue(c.value);
    ASSERT_EQ(c.valid, proxy.has_value());
    if (!proxy) continue;
    EXPECT_EQ(c.host, proxy->host);
    EXPECT_EQ(c.port, proxy->port);
    EXPECT_EQ(c.user, proxy->user);
    EXPECT_EQ(c.password, proxy->password);
  }
}

TEST(EnvironmentProxyTest, NoProxyMatchesHostsAndTheirDomains) {
  struct Case {
    const char* list;
    const char* host;
    bool excluded;
  } cases[] = {
      {"*", "anything.example", true},
      {"example.com", "example.com", true},
      {"example.com", "www.Example.COM", true},
      {".example.com", "www.example.com", true},
      {".example.com", "example.com", true},
      {"example.com", "badexample.com", false},
      {"localhost, 127.0.0.1", "127.0.0.1", true},
      {"localhost,127.0.0.1:8080", "127.0.0.1", true},
      {"localhost", "127.0.0.1", false},
      {"", "example.com", false},
      {"a.example b.example", "b.example", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.host);
    EXPECT_EQ(c.excluded, IsExcludedByNoProxy(c.list, c.host));
  }
}

TEST(EnvironmentProxyTest, SchemeChoosesTheVariableAndNoProxyWins) {
  jovtest::ScopedNoProxyEnvironment clean;
  EXPECT_FALSE(ProxyFromEnvironment("http", "h"));
  {
    // Only the lower-case name counts for http: a CGI server sets HTTP_PROXY from a request.
    jovtest::ScopedEnv upper("HTTP_PROXY", "http://upper:1");
    EXPECT_FALSE(ProxyFromEnvironment("http", "h"));
  }
  jovtest::ScopedEnv plain("http_proxy", "http://plain:1");
  jovtest::ScopedEnv secure("HTTPS_PROXY", "http://secure:2");
  EXPECT_EQ("plain", ProxyFromEnvironment("HTTP", "h")->host);
  EXPECT_EQ("secure", ProxyFromEnvironment("https", "h")->host);
  {
    jovtest::ScopedEnv all("all_proxy", "http://all:3");
    jovtest::ScopedEnv noSecure("HTTPS_PROXY", std::nullopt);
    EXPECT_EQ("all", ProxyFromEnvironment("https", "h")->host);
  }
  jovtest::ScopedEnv bypass("no_proxy", "inside.example");
  EXPECT_FALSE(ProxyFromEnvironment("http", "www.inside.example"));
  EXPECT_EQ("plain", ProxyFromEnvironment("http", "outside.example")->host);
}

// The proxy's user and password go to the proxy, and only to it, as basic credentials.
TEST(EnvironmentProxyTest, CredentialsOfTheProxyValueAreSentToTheProxy) {
  jovtest::ScopedNoProxyEnvironment clean;
  jovtest::ScriptedHttpServer proxy;
  ASSERT_TRUE(proxy.IsListening());
  proxy.SetScript({jovtest::ServerStep::Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  jovtest::ScopedEnv variable("http_proxy",
                              "http://ann:s%40cret@127.0.0.1:" + std::to_string(proxy.Port()));
  const std::string local = jovtest::FreshTestFolder() + "/fetched.jpg";
  plat::ScopedManualClock clock;
  CDownloadFile fetcher;
  fetcher.SetProxy("", 0);
  ASSERT_TRUE(fetcher.Download("http://h:8080/a.jpg", local.c_str(), FALSE));
  ASSERT_EQ(1u, proxy.Requests().size());
  // "ann:s@cret" in base 64.
  EXPECT_EQ(
      "GET http://h:8080/a.jpg HTTP/1.0\r\nHost: h:8080\r\n"
      "Proxy-Authorization: Basic YW5uOnNAY3JldA==\r\n\r\n",
      proxy.Requests()[0]);
}

}  // namespace
