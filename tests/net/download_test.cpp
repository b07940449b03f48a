// The fetcher against a loopback server whose answers each test scripts. The manual clock makes
// the fetcher's own pauses take no real time; the server's pauses are real, so that its sends
// reach the fetcher as separate receives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TraceFixture.h"
#include "net/CDownloadFile.h"
#include "net/CRegistry.h"
#include "net/MakeTempFileName.h"
#include "net/NetTestSupport.h"
#include "net/ScriptedHttpServer.h"
#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"
#include "platform/core/ManualClock.h"
#include "platform/os/CaseMemory.h"

namespace {

using jovtest::HttpHeader;
using jovtest::ServerStep;

// Long enough for the fetcher to have taken what came before as a receive of its own.
constexpr int kApart = 150;

// The key below HKEY_CURRENT_USER through which a test hands the fetcher its ReceiveTimeoutMs.
constexpr const char* kSettingsKey = "Software\\JOV\\JOVPlayer1\\Settings";

std::string OkHeader(const std::string& headers = "") {
  return HttpHeader("HTTP/1.0 200 OK", headers);
}

std::string LengthHeader(size_t length) {
  return OkHeader("Content-Length: " + std::to_string(length) + "\r\n");
}

std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  // i * 7 alone would repeat every 26 bytes. The i / 251 term shifts the letters one further every
  // 251 bytes, so byte 0 is 'a' but byte 260 is 'b', and a block that is missing or written twice
  // changes the content.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.IsListening());
    // As the callers do: a reserved temporary name first.
    MakeTempFileName(m_local, ".JPG");
    ASSERT_FALSE(m_local.IsEmpty());
  }
  void TearDown() override { unlink(m_local); }

  // Direct, whatever this machine's browser is set to.
  BOOL Fetch(const std::string& url, BOOL skipIfPresent = FALSE) {
    CDownloadFile fetcher;
    fetcher.SetProxy("", 0);
    return fetcher.Download(url.c_str(), m_local, skipIfPresent);
  }
  std::string Local() const { return m_local.str(); }

  jovtest::ScopedNoProxyEnvironment m_direct;
  plat::ScopedManualClock m_clock;
  jovtest::ScriptedHttpServer m_server;
  CString m_local;
};

TEST_F(DownloadTest, RequestNamesItsHostDirectOrInProxyForm) {
  const std::string authority = "127.0.0.1:" + std::to_string(m_server.Port());
  struct Case {
    const char* proxyHost;  // nullptr: direct
    std::string url;
    std::string request;
  } cases[] = {
      {nullptr, m_server.Url("/a/b.jpg?q"),
       "GET /a/b.jpg?q HTTP/1.0\r\nHost: " + authority + "\r\n\r\n"},
      // The port stays in the proxy's absolute URI, or the proxy would ask port 80; the query
      // goes in both forms, its slashes as given.
      {"127.0.0.1", "http://h:81/a/b.jpg?q=/x/y&z",
       "GET http://h:81/a/b.jpg?q=/x/y&z HTTP/1.0\r\nHost: h:81\r\n\r\n"},
      // The default port is not named. A proxy given by name is resolved.
      {"localhost", "HTTP://Host.Example/Dir/File.JPG",
       "GET http://Host.Example/Dir/File.JPG HTTP/1.0\r\nHost: Host.Example\r\n\r\n"},
      {"localhost", "http://h:80/x.jpg", "GET http://h/x.jpg HTTP/1.0\r\nHost: h\r\n\r\n"},
  };
  m_server.SetScript({ServerStep::Send(LengthHeader(2) + "ok")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CDownloadFile fetcher;
    fetcher.SetProxy(c.proxyHost ? c.proxyHost : "", c.proxyHost ? m_server.Port() : 0);
    size_t before = m_server.Requests().size();
    ASSERT_TRUE(fetcher.Download(c.url.c_str(), m_local, FALSE));
    std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(before + 1, requests.size());
    EXPECT_EQ(c.request, requests.back());
    EXPECT_EQ("ok", jovtest::ReadWholeFile(Local()));
  }
}

// A locator cannot add lines to the request: what the request line cannot carry goes
// percent-encoded, direct and through a proxy alike, and the fragment stays behind.
TEST_F(DownloadTest, RequestTargetIsEncodedSoNoLocatorAddsHeaderLines) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(m_server.Port()) + "\r\n\r\n";
  struct Case {
    bool viaProxy;
    std::string url;
    std::string request;
  } cases[] = {
      {false, m_server.Url("/nsc/a\r\nX-Injected: yes\r\nHost: evil\r\n/station.nsc"),
       "GET /nsc/a%0D%0AX-Injected:%20yes%0D%0AHost:%20evil%0D%0A/station.nsc HTTP/1.0\r\n" + host},
      {true, "http://h:81/logo\r\nX-Injected: yes\r\n.jpg?a=b\nc",
       "GET http://h:81/logo%0D%0AX-Injected:%20yes%0D%0A.jpg?a=b%0Ac HTTP/1.0\r\nHost: h:81\r\n\r\n"},
      {false, m_server.Url("/a b\t\x7f\x01/\xc3\xa9.jpg?x=1 2&y=%41#frag\r\nX: y"),
       "GET /a%20b%09%7F%01/%C3%A9.jpg?x=1%202&y=%41 HTTP/1.0\r\n" + host},
  };
  m_server.SetScript({ServerStep::Send(LengthHeader(2) + "ok")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CDownloadFile fetcher;
    fetcher.SetProxy(c.viaProxy ? "127.0.0.1" : "", c.viaProxy ? m_server.Port() : 0);
    const size_t before = m_server.Requests().size();
    ASSERT_TRUE(fetcher.Download(c.url.c_str(), m_local, FALSE));
    const std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(before + 1, requests.size());
    EXPECT_EQ(c.request, requests.back());
  }
}

// The host goes into the Host header and the proxy's request as it is, so one that would add a
// line there is never asked for, not even through a proxy that would resolve it.
TEST_F(DownloadTest, HostThatWouldSplitTheRequestIsNeverSent) {
  m_server.SetScript({ServerStep::Send(LengthHeader(2) + "ok")});
  for (const char* url : {"http://h\r\nX-Injected: yes\r\n/x.jpg", "http://h x:81/x.jpg",
                          "http://h\x7f/x.jpg"}) {
    SCOPED_TRACE(url);
    CDownloadFile fetcher;
    fetcher.SetProxy("127.0.0.1", m_server.Port());
    EXPECT_FALSE(fetcher.Download(url, m_local, FALSE));
  }
  EXPECT_EQ(0, m_server.Connections());
}

TEST_F(DownloadTest, ProxyPortCountsByItsLow16BitsAndZeroMeansDirect) {
  m_server.SetScript({ServerStep::Send(LengthHeader(2) + "ok")});
  CDownloadFile fetcher;
  fetcher.SetProxy("127.0.0.1", 0x10000 + m_server.Port());
  ASSERT_TRUE(fetcher.Download("http://h/a.jpg", m_local, FALSE));
  fetcher.SetProxy("127.0.0.1", 0x10000);
  ASSERT_TRUE(fetcher.Download(m_server.Url("/b.jpg").c_str(), m_local, FALSE));
  fetcher.SetProxy("", m_server.Port());
  ASSERT_TRUE(fetcher.Download(m_server.Url("/c.jpg").c_str(), m_local, FALSE));
  const std::string host = "Host: 127.0.0.1:" + std::to_string(m_server.Port()) + "\r\n\r\n";
  EXPECT_EQ((std::vector<std::string>{"GET http://h/a.jpg HTTP/1.0\r\nHost: h\r\n\r\n",
                                      "GET /b.jpg HTTP/1.0\r\n" + host,
                                      "GET /c.jpg HTTP/1.0\r\n" + host}),
            m_server.Requests());
}

TEST_F(DownloadTest, UpperCasedLocatorIsFetchedInItsOriginalCase) {
  std::string original = m_server.Url("/Media/Logo.jpg");
  CString upper(original);
  upper.MakeUpper();
  plat::RememberOriginalCase(upper.str(), original);
  m_server.SetScript({ServerStep::Send(LengthHeader(1) + "x")});
  ASSERT_TRUE(Fetch(upper.str()));
  ASSERT_EQ(1u, m_server.Requests().size());
  EXPECT_EQ(0u, m_server.Requests()[0].find("GET /Media/Logo.jpg HTTP/1.0\r\n"));
}

// How the body is cut: by Content-Length when there is one, else what came with the header and
// at most one block more.
TEST_F(DownloadTest, BodyFollowsContentLengthOrTakesOneMoreBlockWithoutIt) {
  const std::string big = Pattern(300000);
  const std::string huge = Pattern(3500000);
  struct Case {
    const char* name;
    std::vector<ServerStep> script;
    BOOL result;
    std::string body;
  } cases[] = {
      {"header split over several receives, body partly with it",
       {ServerStep::Send("HTTP/1.0 200 OK\r\nConte"), ServerStep::Pause(kApart),
        ServerStep::Send("nt-Length: 10\r\n"), ServerStep::Pause(kApart),
        ServerStep::Send("\r\nabcd"), ServerStep::Pause(kApart), ServerStep::Send("efghij")},
       TRUE,
       "abcdefghij"},
      {"many blocks of an exact length",
       {ServerStep::Send(LengthHeader(big.size()) + big)},
       TRUE,
       big},
      {"a length beyond several of the kernel's transfers, more bytes after it",
       {ServerStep::Send(LengthHeader(huge.size() - 1000) + huge)},
       TRUE,
       huge.substr(0, huge.size() - 1000)},
      {"bytes past the length in the header's receive are not written",
       {ServerStep::Send(LengthHeader(5) + "hello world")},
       TRUE,
       "hello"},
      {"bytes past the length in a later block are not written",
       {ServerStep::Send(LengthHeader(40000) + big.substr(0, 100)), ServerStep::Pause(kApart),
        ServerStep::Send(big.substr(100))},
       TRUE,
       big.substr(0, 40000)},
      {"closing before the length is a failed fetch",
       {ServerStep::Send(LengthHeader(10) + "abc")},
       FALSE,
       ""},
      {"no length: an early close leaves what came",
       {ServerStep::Send(OkHeader() + "abc")},
       TRUE,
       "abc"},
      {"no length: the header's bytes and one more block",
       {ServerStep::Send(OkHeader() + "abc"), ServerStep::Pause(kApart), ServerStep::Send("defgh"),
        ServerStep::AwaitClientClose(), ServerStep::Send("ijk")},
       TRUE,
       "abcdefgh"},
      {"no length and no bytes with the header: an empty file",
       {ServerStep::Send(OkHeader()), ServerStep::Pause(kApart), ServerStep::Send("abc"),
        ServerStep::AwaitClientClose()},
       TRUE,
       ""},
      {"a lower-case content-length is no length",
       {ServerStep::Send(OkHeader("content-length: 11\r\n") + "abc"), ServerStep::Pause(kApart),
        ServerStep::Send("defgh"), ServerStep::AwaitClientClose(), ServerStep::Send("ijk")},
       TRUE,
       "abcdefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTempFileName(m_local, ".JPG");
    m_server.SetScript(c.script);
    EXPECT_EQ(c.result, Fetch(m_server.Url("/file.bin")));
    if (c.result)
      EXPECT_TRUE(jovtest::ReadWholeFile(Local()) == c.body) << "body of " << c.body.size();
    else
      EXPECT_FALSE(jovtest::EntryExists(Local()));
    unlink(m_local);
  }
}

TEST_F(DownloadTest, AnythingButTwoHundredOkFailsAndLeavesNoFile) {
  // The redirect fails like the error codes; its Location is not followed.
  const char* answers[] = {
      "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nnot",
      "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1/elsewhere\r\n\r\n",
      "HTTP/1.0 500 Server Error\r\n\r\n",
      // Bare line feeds never make the blank line the fetcher waits for.
      "HTTP/1.0 200 OK\nContent-Length: 2\n\nok",
      "garbage",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    MakeTempFileName(m_local, ".JPG");
    // The reserved file is there before the fetch, so its absence afterwards shows that the failed
    // fetch removed it.
    ASSERT_TRUE(jovtest::EntryExists(Local()));
    m_server.SetScript({ServerStep::Send(answer)});
    EXPECT_FALSE(Fetch(m_server.Url("/a.jpg")));
    EXPECT_FALSE(jovtest::EntryExists(Local()));
  }
}

TEST_F(DownloadTest, HeaderThatFillsTheBufferFails) {
  // The header never ends, and the server keeps the connection open until the client closes, for
  // up to five seconds. The failure should thus come from the full buffer and not from an early
  // close.
  m_server.SetScript({ServerStep::Send("HTTP/1.0 200 OK\r\nX-Filler: " + std::string(70000, 'x')),
                      ServerStep::AwaitClientClose()});
  EXPECT_FALSE(Fetch(m_server.Url("/a.jpg")));
  EXPECT_FALSE(jovtest::EntryExists(Local()));
}

TEST_F(DownloadTest, RequestLineTooLongForThePlatformIsNeverSent) {
  EXPECT_FALSE(Fetch(m_server.Url("/" + std::string(1100, 'd') + ".jpg")));
  EXPECT_EQ(0, m_server.Connections());
  EXPECT_FALSE(jovtest::EntryExists(Local()));
  // The longest that fits still goes out whole.
  m_server.SetScript({ServerStep::Send(LengthHeader(1) + "x")});
  std::string object(1023 - std::string("GET / HTTP/1.0\r\n\r\n").size(), 'd');
  EXPECT_TRUE(Fetch(m_server.Url("/" + object)));
  ASSERT_EQ(1u, m_server.Requests().size());
  EXPECT_EQ(0u, m_server.Requests()[0].find("GET /" + object + " HTTP/1.0\r\nHost: "));
}

TEST_F(DownloadTest, SilentServerIsEndedByTheReceiveTimeOut) {
  {
    CRegistry settings(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.Create(HKEY_CURRENT_USER, kSettingsKey, REG_OPTION_NON_VOLATILE));
    // Far below the server's pause of 10000 ms. That pause ends early when the fixture destroys
    // the server, so the test does not sit it out.
    DWORD timeoutMs = 200;
    ASSERT_TRUE(settings.WriteDWORD("ReceiveTimeoutMs", &timeoutMs));
  }
  // Should the time-out not work, the answer that comes late makes the fetch succeed.
  m_server.SetScript({ServerStep::Pause(10000), ServerStep::Send(LengthHeader(1) + "x")});
  // The result is kept and checked only after the setting has been deleted, so that later tests do
  // not run with the short time-out.
  BOOL result = Fetch(m_server.Url("/a.jpg"));
  {
    CRegistry settings(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.Open(HKEY_CURRENT_USER, kSettingsKey));
    settings.DeleteValue("ReceiveTimeoutMs");
  }
  EXPECT_FALSE(result);
  EXPECT_FALSE(jovtest::EntryExists(Local()));
}

TEST_F(DownloadTest, ServerThatIsDownGetsSixAttemptsAHundredMillisecondsApart) {
  CDownloadFile fetcher;
  fetcher.SetProxy("", 0);
  // Nothing listens on this port, so loopback refuses each attempt at once and only the pauses
  // between them count.
  std::string url = "http://127.0.0.1:" + std::to_string(jovtest::ClosedPort()) + "/a.jpg";
  uint64_t before = plat::NowMs();
  EXPECT_FALSE(fetcher.Download(url.c_str(), m_local, FALSE));
  // The manual clock moves only by the fetcher's pauses: five of them between six attempts.
  EXPECT_EQ(5 * CDownloadFile::kRetryPauseMs, plat::NowMs() - before);
  EXPECT_FALSE(jovtest::EntryExists(Local()));
}

TEST_F(DownloadTest, ConnectionMadeOnALaterAttemptIsUsed) {
  const uint16_t port = jovtest::ClosedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/late.jpg";
  std::promise<std::shared_ptr<plat::CancelToken>> workerToken;
  BOOL result = FALSE;
  // The fetch needs a thread of its own, so that this one can start the server while the fetcher
  // is in its pause.
  std::thread worker([&] {
    plat::ScopedKnownThread known;
    // Hands over the worker's own token, which this thread needs to see when the worker is parked.
    workerToken.set_value(plat::CurrentCancelToken());
    CDownloadFile fetcher;
    fetcher.SetProxy("", 0);
    result = fetcher.Download(url.c_str(), m_local, FALSE);
  });
  std::shared_ptr<plat::CancelToken> token = workerToken.get_future().get();
  plat::WaitUntilParked(*token);  // the pause after the first refused attempt
  // Started only once the worker is parked, so the first attempt has certainly been refused and
  // the next one finds a listener on the same port.
  jovtest::ScriptedHttpServer late(port);
  ASSERT_TRUE(late.IsListening());
  late.SetScript({ServerStep::Send(LengthHeader(4) + "late")});
  // One retry pause is enough: the second attempt connects. Each advance waits for the worker to
  // be parked first, so that it ends the pause it is meant for.
  plat::AdvanceClock(CDownloadFile::kRetryPauseMs);
  plat::WaitUntilParked(*token);  // the pause between the request and the answer
  plat::AdvanceClock(CDownloadFile::kResponsePauseMs);
  // The join comes before result is read, since the worker writes it without a lock.
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(1, late.Connections());
  EXPECT_EQ("late", jovtest::ReadWholeFile(Local()));
}

TEST_F(DownloadTest, SkipFlagKeepsAPresentFileWithoutAsking) {
  // The file and the server hold different texts, so the content shows which one won; the
  // connection count shows that the first call did not even ask.
  jovtest::WriteWholeFile(Local(), "cached");
  m_server.SetScript({ServerStep::Send(LengthHeader(5) + "fresh")});
  EXPECT_TRUE(Fetch(m_server.Url("/a.jpg"), TRUE));
  EXPECT_EQ(0, m_server.Connections());
  EXPECT_EQ("cached", jovtest::ReadWholeFile(Local()));
  EXPECT_TRUE(Fetch(m_server.Url("/a.jpg"), FALSE));
  EXPECT_EQ("fresh", jovtest::ReadWholeFile(Local()));
  // Without a file there, the skip flag fetches too.
  unlink(m_local);
  EXPECT_TRUE(Fetch(m_server.Url("/a.jpg"), TRUE));
  EXPECT_EQ("fresh", jovtest::ReadWholeFile(Local()));
}

TEST_F(DownloadTest, LinkAtTheLocalPathIsNeverWrittenThrough) {
  std::string folder = jovtest::FreshTestFolder();
  std::string victim = folder + "/victim.txt";
  jovtest::WriteWholeFile(victim, "precious");
  // The reserved file has to go first, because symlink fails when its name is taken.
  unlink(m_local);
  ASSERT_EQ(0, symlink(victim.c_str(), m_local));
  m_server.SetScript({ServerStep::Send(LengthHeader(5) + "owned")});
  // The fetch fails, the target keeps its text and the link itself is removed; EntryExists would
  // report even a dangling one.
  EXPECT_FALSE(Fetch(m_server.Url("/a.jpg")));
  EXPECT_EQ("precious", jovtest::ReadWholeFile(victim));
  EXPECT_FALSE(jovtest::EntryExists(Local()));
  // A dangling link is not followed to make a file either.
  std::string missing = folder + "/made-through-link.txt";
  // This works only because the failed fetch above removed the first link from the same name.
  ASSERT_EQ(0, symlink(missing.c_str(), m_local));
  EXPECT_FALSE(Fetch(m_server.Url("/a.jpg")));
  EXPECT_FALSE(jovtest::EntryExists(missing));
}

TEST_F(DownloadTest, LocalPathsAndUnparsableUrlsFailWithoutTraffic) {
  // In turn: an empty string, a drive path, a host without a path, a path without an object name
  // and an address without a host.
  for (const char* url :
       {"", "C:\\pictures\\logo.jpg", "http://host-only", "http://h/", "http://:80/a"}) {
    SCOPED_TRACE(url);
    MakeTempFileName(m_local, ".JPG");
    EXPECT_FALSE(Fetch(url));
    // The reserved file is removed even when the fetch ends before a connection is tried.
    EXPECT_FALSE(jovtest::EntryExists(Local()));
  }
  EXPECT_EQ(0, m_server.Connections());
}

}  // namespace
