// The container serving its protocol on a Unix socket: the test control hosted in this process,
// clients connected from a thread of the test, each reading what reaches it; and the program
// itself for what the socket's path may already hold.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "host/ContainerChild.h"
#include "host/HostTestControl.h"
#include "host/ProgramRun.h"
#include "host/jovplayer/LineAssembler.h"
#include "host/jovplayer/Player.h"
#include "support/TestSandbox.h"

namespace {

using nlohmann::json;

// A bound on every wait of a client, well inside the test's watchdog.
constexpr int kWaitMs = 10000;

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

// One program attached to the player's socket.
class Client {
 public:
  // Connects once the player listens at `path`.
  explicit Client(const std::string& path) {
    const sockaddr_un address = AddressOf(path);
    for (int attempt = 0; attempt < kWaitMs / 10; ++attempt) {
      m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return;
      close(m_fd);
      m_fd = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "nobody listens on " << path;
  }
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  void SendText(const std::string& text) {
    size_t written = 0;
    while (m_fd >= 0 && written < text.size()) {
      const ssize_t sent = send(m_fd, text.data() + written, text.size() - written, MSG_NOSIGNAL);
      if (sent <= 0) break;
      written += static_cast<size_t>(sent);
    }
    EXPECT_EQ(written, text.size());
  }
  void Send(int id, const json& command) { SendText(jovtest::Request(id, command)); }
  // The end of what this client sends; it still reads.
  void EndSending() { shutdown(m_fd, SHUT_WR); }
  // The next line that reached this client; null when the connection ended or nothing came.
  json Next() {
    for (;;) {
      const size_t newline = m_pending.find('\n');
      if (newline != std::string::npos) {
        json line = json::parse(m_pending.substr(0, newline), nullptr, false);
        m_pending.erase(0, newline + 1);
        return line;
      }
      pollfd wait = {m_fd, POLLIN, 0};
      if (m_fd < 0 || poll(&wait, 1, kWaitMs) <= 0) return nullptr;
      char buffer[4096];
      const ssize_t got = read(m_fd, buffer, sizeof buffer);
      if (got <= 0) return nullptr;
      m_pending.append(buffer, static_cast<size_t>(got));
    }
  }
  json Ask(int id, const json& command) {
    Send(id, command);
    return Next();
  }

 private:
  int m_fd = -1;
  std::string m_pending;
};

json Reply(int id, const json& data) { return json{{"request_id", id}, {"error", "success"}, {"data", data}}; }
json Event(const char* name, const json& args) { return json{{"event", name}, {"args", args}}; }
json Change(int id, const char* name, const json& data) {
  return json{{"event", "property-change"}, {"id", id}, {"name", name}, {"data", data}};
}
bool ErrorSays(const json& line, const std::string& text) {
  return line.is_object() && line["error"].is_string() && line["error"].get<std::string>().find(text) != std::string::npos;
}

struct Outcome {
  int status = -1;
  std::vector<json> lines;  // standard output
};

class IpcServerTest : public coretest::WatchedTest {
 protected:
  void SetUp() override { hosttest::RegisterTestControl(); }
  void TearDown() override { hosttest::RevokeTestControl(); }

  // Runs the container on this thread serving `path`, standard input being one more client that
  // sends nothing and ends once `clients` is done on its thread.
  static Outcome Serve(const std::string& path, const std::function<void()>& clients) {
    jovplayer::PlayerOptions options;
    options.headless = true;
    options.ipc = true;
    options.ipcServer = path;
    int input[2];
    EXPECT_EQ(pipe(input), 0);
    std::thread acting([&] {
      clients();
      close(input[1]);
    });
    std::FILE* output = std::tmpfile();
    Outcome outcome;
    outcome.status = jovplayer::RunPlayer(options, hosttest::TestClass(), input[0], output);
    acting.join();
    close(input[0]);
    std::rewind(output);
    char line[65536];
    while (std::fgets(line, sizeof line, output)) outcome.lines.push_back(json::parse(line, nullptr, false));
    std::fclose(output);
    return outcome;
  }
};

TEST_F(IpcServerTest, EachClientGetsItsOwnRepliesAndEveryClientTheEvents) {
  const std::string path = jovtest::SandboxDir() + "/shared.sock";
  const Outcome outcome = Serve(path, [&] {
    Client a(path);
    Client b(path);
    EXPECT_EQ(b.Ask(1, {"get_property", "Volume"}), Reply(1, 50)) << "b is served, so it is known before a opens";
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "only the owner may control the player";

    a.Send(1, {"Open", "clip.mp4"});
    for (const json& expected : {Event("Opening", {"clip.mp4"}), Event("Open", {"clip.mp4"}), Reply(1, 1)})
      EXPECT_EQ(a.Next(), expected);
    EXPECT_EQ(b.Next(), Event("Opening", {"clip.mp4"}));
    EXPECT_EQ(b.Next(), Event("Open", {"clip.mp4"}));
    EXPECT_EQ(b.Ask(2, {"Add", 1, 2}), Reply(2, 3)) << "b got no reply of a's";
    EXPECT_EQ(a.Ask(2, {"host", "quit"}), Reply(2, true));
    EXPECT_TRUE(a.Next().is_null()) << "the connection ends with the run";
    EXPECT_TRUE(b.Next().is_null());
  });
  EXPECT_EQ(outcome.status, 0);
  const std::vector<json> printed = {Event("Opening", {"clip.mp4"}), Event("Open", {"clip.mp4"})};
  EXPECT_EQ(outcome.lines, printed) << "standard output gets the events, and no socket client's replies";
  struct stat info {};
  EXPECT_NE(lstat(path.c_str(), &info), 0) << "the socket file goes at exit";
}

TEST_F(IpcServerTest, AClientThatGoesAwayOrSendsTooMuchHarmsNoOther) {
  const std::string path = jovtest::SandboxDir() + "/drop.sock";
  const Outcome outcome = Serve(path, [&] {
    Client leaving(path);
    Client staying(path);
    // The box's request is answered only when the box ends, and by then its client has gone.
    leaving.Send(1, {"AboutBox"});
    bool up = false;
    for (int id = 1; !up && id < 200; ++id) {
      const json windows = staying.Ask(id, {"host", "windows"});
      for (const json& window : windows["data"])
        if (window["title"] == hosttest::kAboutTitle) up = true;
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(up) << "the box came up";
    leaving.SendText(R"({"command": ["Add", 1)");
    leaving.Close();
    EXPECT_EQ(staying.Ask(300, {"host", "press", hosttest::kAboutTitle, "OK"}), Reply(300, true));
    EXPECT_EQ(staying.Ask(301, {"Add", 2, 3}), Reply(301, 5));

    staying.SendText(std::string(jovplayer::kMaxRequestLine + 1, 'x') + "\n" + jovtest::Request(302, {"Add", 1, 1}));
    const json refused = staying.Next();
    EXPECT_TRUE(refused["request_id"].is_null()) << refused.dump();
    EXPECT_TRUE(ErrorSays(refused, "more than")) << refused.dump();
    EXPECT_EQ(staying.Next(), Reply(302, 2)) << "the line after the refused one is served";
    EXPECT_EQ(staying.Ask(303, {"host", "quit"}), Reply(303, true));
  });
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(IpcServerTest, LongLinesAndAClientsEndAreAnsweredInTheirTurn) {
  const std::string path = jovtest::SandboxDir() + "/long.sock";
  const std::string overBound(jovplayer::kMaxRequestLine + 1, 'x');
  const Outcome outcome = Serve(path, [&] {
    Client client(path);
    // No newline yet: the refusal comes once the bound is passed, not when the line ends.
    client.SendText(overBound);
    EXPECT_TRUE(ErrorSays(client.Next(), "more than 1048576 bytes")) << "refused at the bound";
    client.SendText(overBound + "\n");
    EXPECT_EQ(client.Ask(1, {"Add", 2, 3}), Reply(1, 5)) << "the rest was skipped and the connection kept";
    client.SendText("[" + std::string(500000, '1') + "\n");
    const json notJson = client.Next();
    EXPECT_TRUE(ErrorSays(notJson, "not a JSON object: [111")) << notJson.dump().substr(0, 300);
    EXPECT_LE(notJson.dump().size(), 200u) << "the reply quotes only the start of the line";
    EXPECT_EQ(client.Ask(2, {"Add", 1, 1}), Reply(2, 2));
    // A last line over the bound and the end of the client's stream: refused all the same.
    client.SendText(overBound);
    client.EndSending();
    EXPECT_TRUE(ErrorSays(client.Next(), "more than")) << "refused at the end of the stream too";
    EXPECT_TRUE(client.Next().is_null()) << "the server ends the connection after the client's end";

    // A client that sends its requests and then its end (echo ... | socat) gets every reply.
    Client once(path);
    once.SendText(jovtest::Request(3, {"Add", 4, 5}) + R"({"command": ["Add", 6, 7], "request_id": 4})");
    once.EndSending();
    EXPECT_EQ(once.Next(), Reply(3, 9));
    EXPECT_EQ(once.Next(), Reply(4, 13)) << "the last line, without its newline, too";
    EXPECT_TRUE(once.Next().is_null());
  });
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(IpcServerTest, AnObservedPropertyIsSentAtOnceAndOnEveryChange) {
  const std::string path = jovtest::SandboxDir() + "/observe.sock";
  const Outcome outcome = Serve(path, [&] {
    Client watcher(path);
    Client actor(path);
    EXPECT_EQ(watcher.Ask(1, {"observe_property", 7, "Volume"}), Reply(1, nullptr));
    EXPECT_EQ(watcher.Next(), Change(7, "Volume", 50)) << "the current value at once";
    EXPECT_EQ(watcher.Ask(2, {"observe_property", 8, "mediaurl"}), Reply(2, nullptr));
    EXPECT_EQ(watcher.Next(), Change(8, "mediaurl", ""));
    const struct {
      json command;
      const char* says;
    } refused[] = {
        {{"observe_property", 9, "Colour"}, "unknown property Colour"},
        {{"observe_property", "9", "Volume"}, "wrong arguments"},
        {{"unobserve_property", 9}, "no property is observed with id 9"},
    };
    int id = 3;
    for (const auto& entry : refused) EXPECT_TRUE(ErrorSays(watcher.Ask(id++, entry.command), entry.says));

    // A change by another client's request, found after that request.
    EXPECT_EQ(actor.Ask(1, {"set_property", "Volume", 70}), Reply(1, nullptr));
    EXPECT_EQ(watcher.Next(), Change(7, "Volume", 70));
    // A change during an event, found right after the event that followed it.
    actor.Send(2, {"Open", "next.mp4"});
    EXPECT_EQ(watcher.Next(), Event("Opening", {"next.mp4"}));
    EXPECT_EQ(watcher.Next(), Event("Open", {"next.mp4"}));
    EXPECT_EQ(watcher.Next(), Change(8, "mediaurl", "next.mp4"));
    for (const json& expected : {Event("Opening", {"next.mp4"}), Event("Open", {"next.mp4"}), Reply(2, 1)})
      EXPECT_EQ(actor.Next(), expected) << "the actor observes nothing";

    EXPECT_EQ(watcher.Ask(10, {"unobserve_property", 7}), Reply(10, nullptr));
    EXPECT_EQ(actor.Ask(3, {"set_property", "Volume", 30}), Reply(3, nullptr));
    EXPECT_EQ(watcher.Ask(11, {"get_property", "Volume"}), Reply(11, 30)) << "no change sent once unobserved";
    EXPECT_EQ(actor.Ask(4, {"host", "quit"}), Reply(4, true));
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.lines.size(), 2u) << "standard output has the open's events and no observation";
}

// What PATH may hold before the program starts: it listens there only where nothing but a
// dead socket was; everything else is left as it was and the run stops with status 1.
TEST_F(IpcServerTest, OnlyAStaleSocketAtThePathIsReplaced) {
  const std::string dir = jovtest::SandboxDir();
  auto bindSocket = [](const std::string& path, bool listening) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (listening) {
      EXPECT_EQ(listen(fd, 1), 0);
    }
    return fd;
  };
  const int stale = bindSocket(dir + "/stale.sock", false);
  close(stale);
  const int live = bindSocket(dir + "/live.sock", true);
  std::ofstream(dir + "/plain.txt") << "keep me";
  const struct {
    std::string path;
    int status;
    const char* says;  // on standard error
  } cases[] = {
      {dir + "/stale.sock", 0, ""},
      {dir + "/plain.txt", 1, "is not a socket"},
      {dir + "/live.sock", 1, "another program listens"},
      {dir + "/" + std::string(200, 'n'), 1, "the path must have"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.path);
    const hosttest::Result result = hosttest::Start({"--headless", "--ipc-server", entry.path, "--quit-after", "0"});
    EXPECT_EQ(result.status, entry.status) << result.err;
    EXPECT_NE(result.err.find(entry.says), std::string::npos) << result.err;
  }
  struct stat info {};
  EXPECT_NE(lstat((dir + "/stale.sock").c_str(), &info), 0) << "replaced, then removed at exit";
  EXPECT_EQ(hosttest::ReadFile(dir + "/plain.txt"), "keep me");
  EXPECT_EQ(lstat((dir + "/live.sock").c_str(), &info), 0) << "the other program's socket stays";
  close(live);
}

}  // namespace
