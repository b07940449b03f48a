// The fetcher against servers that misbehave on purpose: headers that never end or end exactly
// at the buffer's edge, NULs, lengths that make no sense, a drip of single bytes, a connection
// reset in the middle of the body and a redirect that points back at itself. Each fetch must end
// with a clear result within its bound, and leave nothing but its own file in its folder and
// nothing at all in the temporary folder.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TraceFixture.h"
#include "net/CDownloadFile.h"
#include "net/CRegistry.h"
#include "net/NetTestSupport.h"
#include "net/ScriptedHttpServer.h"
#include "platform/core/ManualClock.h"
#include "support/Loopback.h"

namespace {

using jovtest::HttpHeader;
using jovtest::ServerStep;

constexpr const char* kSettingsKey = "Software\\JOV\\JOVPlayer1\\Settings";

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::string TempFolder() { return std::filesystem::temp_directory_path().string(); }

// A server that answers one connection with the bytes and then resets it (a zero linger time
// makes close send RST instead of FIN), which ScriptedHttpServer cannot do.
class ResettingServer {
 public:
  explicit ResettingServer(std::string answer) : m_answer(std::move(answer)) {
    m_listener = jovtest::ListenOnLoopback(0, 1, m_port);
    if (m_listener < 0) return;
    m_thread = std::thread([this] { Serve(); });
  }
  ~ResettingServer() {
    shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    close(m_listener);
  }
  ResettingServer(const ResettingServer&) = delete;
  ResettingServer& operator=(const ResettingServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/a.jpg"; }

 private:
  void Serve() {
    int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd ready{client, POLLIN, 0};
      if (poll(&ready, 1, 5000) <= 0) break;
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
    // Lets the bytes reach the fetcher before the reset overtakes them.
    usleep(50 * 1000);
    linger abort{1, 0};
    setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(client);
  }

  std::string m_answer;
  int m_listener = -1;
  uint16_t m_port = 0;
  std::thread m_thread;
};

class HostilePeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.IsListening());
    m_folder = jovtest::FreshTestFolder();
    m_local = m_folder + "/logo.jpg";
    m_tempBefore = Entries(TempFolder());
  }
  void TearDown() override { EXPECT_EQ(m_tempBefore, Entries(TempFolder())); }

  BOOL Fetch(const std::string& url) {
    CDownloadFile fetcher;
    fetcher.SetProxy("", 0);
    return fetcher.Download(url.c_str(), m_local.c_str(), FALSE);
  }
  // The fetch failed and its folder is as empty as before.
  void ExpectFailedCleanly(BOOL result) {
    EXPECT_FALSE(result);
    EXPECT_TRUE(Entries(m_folder).empty());
  }
  // The fetch stored exactly the body and wrote nothing else beside it.
  void ExpectStored(BOOL result, const std::string& body) {
    EXPECT_TRUE(result);
    EXPECT_EQ(std::set<std::string>{"logo.jpg"}, Entries(m_folder));
    EXPECT_EQ(body, jovtest::ReadWholeFile(m_local));
  }

  plat::ScopedManualClock m_clock;
  jovtest::ScriptedHttpServer m_server;
  std::string m_folder;
  std::string m_local;
  std::set<std::string> m_tempBefore;
};

TEST_F(HostilePeerTest, EndlessHeaderIsGivenUpWhenTheBufferIsFull) {
  // Far more than the buffer, in many sends; the fetcher must stop reading and close, which ends
  // the server's sending with a failed send.
  std::vector<ServerStep> script{ServerStep::Send("HTTP/1.0 200 OK\r\n")};
  for (int i = 0; i < 64; ++i) script.push_back(ServerStep::Send(std::string(65536, 'h')));
  m_server.SetScript(script);
  ExpectFailedCleanly(Fetch(m_server.Url("/a.jpg")));
}

TEST_F(HostilePeerTest, HeaderEndingExactlyAtTheBufferEdge) {
  // The buffer keeps one byte for the NUL after the header, so a header one byte shorter than the
  // buffer is the longest that is read.
  const size_t longest = CDownloadFile::kTransferBufferSize - 1;
  auto headerOf = [](size_t total) {
    std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\nX-Filler: ";
    return head + std::string(total - head.size() - 4, 'f') + "\r\n\r\n";
  };
  m_server.SetScript({ServerStep::Send(headerOf(longest) + "body")});
  ExpectStored(Fetch(m_server.Url("/a.jpg")), "body");

  std::filesystem::remove(m_local);
  m_server.SetScript({ServerStep::Send(headerOf(longest + 1) + "body"),
                      ServerStep::AwaitClientClose()});
  ExpectFailedCleanly(Fetch(m_server.Url("/a.jpg")));
}

TEST_F(HostilePeerTest, NulEndsTheHeaderAsTheFetcherReadsIt) {
  using namespace std::string_literals;
  // Before the status: no "200 OK" is seen.
  m_server.SetScript({ServerStep::Send("HTTP/1.0\0 200 OK\r\nContent-Length: 2\r\n\r\nok"s)});
  ExpectFailedCleanly(Fetch(m_server.Url("/a.jpg")));
  // Before the length: the fetch goes on as one without a length, and the body is what came.
  m_server.SetScript(
      {ServerStep::Send("HTTP/1.0 200 OK\r\nX-A: \0\r\nContent-Length: 2\r\n\r\nokay"s)});
  ExpectStored(Fetch(m_server.Url("/a.jpg")), "okay");
}

TEST_F(HostilePeerTest, LengthsThatMakeNoSense) {
  struct Case {
    const char* length;
    bool stored;  // a length of 0 or less counts as none: the body is what came
  } cases[] = {
      {"-5", true},
      {"-9223372036854775808", true},
      {"-99999999999999999999999", true},
      {"99999999999999999999999", false},
      {"9223372036854775807", false},
      {"4294967301", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::filesystem::remove(m_local);
    m_server.SetScript({ServerStep::Send(
        HttpHeader("HTTP/1.0 200 OK", std::string("Content-Length: ") + c.length + "\r\n") +
        std::string(3000, 'b'))});
    BOOL result = Fetch(m_server.Url("/a.jpg"));
    if (c.stored)
      ExpectStored(result, std::string(3000, 'b'));
    else
      ExpectFailedCleanly(result);
  }
}

TEST_F(HostilePeerTest, NegativeLengthReadsOnlyWhatAZeroLengthWould) {
  // Nothing comes with the header, so without a length no further block is read, whatever the
  // negative value was; the late body is not taken.
  for (const char* length : {"0", "-5", "-9223372036854775808"}) {
    SCOPED_TRACE(length);
    std::filesystem::remove(m_local);
    m_server.SetScript(
        {ServerStep::Send(HttpHeader("HTTP/1.0 200 OK", std::string("Content-Length: ") + length +
                                                             "\r\n")),
         ServerStep::Pause(250), ServerStep::Send("late")});
    ExpectStored(Fetch(m_server.Url("/a.jpg")), "");
  }
}

TEST_F(HostilePeerTest, OneBytePerSecondIsEndedByTheReceiveTimeOut) {
  {
    CRegistry settings(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.Create(HKEY_CURRENT_USER, kSettingsKey, REG_OPTION_NON_VOLATILE));
    DWORD timeoutMs = 150;
    ASSERT_TRUE(settings.WriteDWORD("ReceiveTimeoutMs", &timeoutMs));
  }
  const std::string answer = HttpHeader("HTTP/1.0 200 OK", "Content-Length: 1\r\n") + "x";
  std::vector<ServerStep> script;
  for (char c : answer) {
    script.push_back(ServerStep::Send(std::string(1, c)));
    script.push_back(ServerStep::Pause(1000));
  }
  m_server.SetScript(script);
  ExpectFailedCleanly(Fetch(m_server.Url("/a.jpg")));
}

TEST_F(HostilePeerTest, ResetMidBodyFailsWhenTheLengthWasNotReached) {
  ResettingServer server(HttpHeader("HTTP/1.0 200 OK", "Content-Length: 100000\r\n") +
                         std::string(5000, 'r'));
  ExpectFailedCleanly(Fetch(server.Url()));
}

TEST_F(HostilePeerTest, ResetInsideTheHeaderFails) {
  ResettingServer server("HTTP/1.0 200 OK\r\nContent-Len");
  ExpectFailedCleanly(Fetch(server.Url()));
}

TEST_F(HostilePeerTest, RedirectToItselfIsNotFollowed) {
  const std::string url = m_server.Url("/a.jpg");
  m_server.SetScript(
      {ServerStep::Send(HttpHeader("HTTP/1.0 302 Found", "Location: " + url + "\r\n"))});
  ExpectFailedCleanly(Fetch(url));
  EXPECT_EQ(1, m_server.Connections());
}

}  // namespace
