// The container program with the real control while its modal loops are up: the error dialog of
// a failed open, the About box, the property pages and a right click's menu, alone and nested
// inside each other. Each row brings them up as a script would, asks for the context menu, and
// ends with quit or with the end of the input: every request is answered and the container exits
// with 0. Each container runs under a time limit of its own, so a hang fails its row (and names
// it) rather than the whole program; the rows run side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "display/XvfbServer.h"
#include "host/ContainerChild.h"
#include "host/ProgramRun.h"
#include "support/TestSandbox.h"

namespace {

using nlohmann::json;

// What a row brings up, in order; each one's loop runs inside the one before it.
enum class Modal { ErrorDialog, AboutBox, Properties, Menu };
// What a row does once they are up.
enum class Probe { None, List, ChooseGrey };
enum class End { Quit, EndOfInput };
// Awaited: each loop is seen up (its window listed) before the next request. Written at once:
// the requests follow each other as fast as a script writes them, so the error dialog of the
// open comes up wherever the container happens to be, inside the requests after it too.
enum class Pace { Awaited, WrittenAtOnce };

struct Row {
  const char* name;
  std::vector<Modal> modals;
  Probe probe;
  End end;
  Pace pace = Pace::Awaited;
};

// Killed after this, a container that hangs ends its row's output and fails its exit status.
constexpr const char* kLimitSeconds = "30";
// A grey item of the control's menu while no clip is open: Stop.
constexpr int kStopCommand = 32770;

// A row's run: each request is numbered from 1, and every reply read is noted.
class RowRun {
 public:
  RowRun(const std::vector<std::string>& args, const std::vector<std::string>& launcher) : m_child(args, launcher) {}

  int Send(const json& command) {
    m_child.Send(++m_last, command);
    return m_last;
  }
  // The reply to `id`; null when the output ended first.
  json Reply(int id) {
    return ReadUntil([id](const json& line) { return line.contains("request_id") && line["request_id"] == id; });
  }
  json Event(const char* name) {
    return ReadUntil([name](const json& line) { return line.contains("event") && line["event"] == name; });
  }
  // The visible top-level windows; nothing when the output ended.
  std::optional<size_t> CountWindows() {
    json reply = Reply(Send({"host", "windows"}));
    if (!reply["data"].is_array()) return std::nullopt;
    return reply["data"].size();
  }
  // Asks for the window list until it holds more than `before` windows; false when it never does.
  bool AwaitNewWindow(size_t before) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::optional<size_t> count = CountWindows();
      if (!count) return false;
      if (*count > before) return true;
      usleep(50 * 1000);
    }
    return false;
  }
  // Ends the input (after a quit, if so), waits for the exit, reads the rest of the output (a
  // few lines, which the pipe holds) and gives the exit status.
  int Finish(End end) {
    if (end == End::Quit) {
      EXPECT_EQ(Reply(Send({"host", "quit"}))["data"], true);
    }
    const int status = m_child.Finish();
    ReadUntil([](const json&) { return false; });
    return status;
  }
  int Last() const { return m_last; }
  bool Answered(int id) const { return m_answered.count(id) != 0; }

 private:
  json ReadUntil(const std::function<bool(const json&)>& wanted) {
    return m_child.WaitFor([&](const json& line) {
      if (line.contains("request_id") && line["request_id"].is_number_integer())
        m_answered.insert(line["request_id"].get<int>());
      return wanted(line);
    });
  }

  jovtest::ContainerChild m_child;
  int m_last = 0;
  std::set<int> m_answered;
};

json BringUpCommand(Modal modal) {
  switch (modal) {
    case Modal::ErrorDialog: return {"Open", "missing.mp4"};
    case Modal::AboutBox: return {"AboutBox"};
    case Modal::Properties: return {"host", "properties"};
    case Modal::Menu: return {"host", "rclick", 100, 100};
  }
  return nullptr;
}

// Brings the row's loops up, probes, ends; failures name the row.
void RunRow(const Row& row, const std::vector<std::string>& args, const std::vector<std::string>& launcher) {
  SCOPED_TRACE(row.name);
  RowRun run(args, launcher);
  const bool awaited = row.pace == Pace::Awaited;
  std::optional<size_t> windows = awaited ? run.CountWindows() : std::optional<size_t>(0);
  ASSERT_TRUE(windows) << "the container runs";
  for (Modal modal : row.modals) {
    const int id = run.Send(BringUpCommand(modal));
    if (!awaited) continue;
    if (modal == Modal::ErrorDialog) {
      EXPECT_EQ(run.Reply(id)["data"], 1);
      EXPECT_FALSE(run.Event("Errors").is_null());
    } else if (modal == Modal::Menu) {
      EXPECT_TRUE(run.Reply(run.Send({"host", "menu"}))["data"].is_array()) << "the open menu is listed";
    }
    // Requests are served inside the new loop, its window among the others.
    ASSERT_TRUE(run.AwaitNewWindow(*windows)) << "it came up";
    windows = run.CountWindows();
  }
  if (row.probe != Probe::None) {
    const int id = run.Send(row.probe == Probe::List ? json{"host", "menu"} : json{"host", "menu", kStopCommand});
    if (awaited) {
      json reply = run.Reply(id);
      EXPECT_EQ(reply["error"], "success") << reply.dump();
      if (row.probe == Probe::ChooseGrey) {
        EXPECT_EQ(reply["data"], false);
      }
      EXPECT_EQ(run.CountWindows(), windows) << "the probe closed nothing it did not open";
    }
  }
  EXPECT_EQ(run.Finish(row.end), 0) << "exits by itself with 0";
  for (int id = 1; id <= run.Last(); ++id) EXPECT_TRUE(run.Answered(id)) << "request " << id << " answered";
}

// The rows' registry: a file of their own, so the sandbox's registry stays fresh for the tests
// that start from an empty one.
std::string RowRegistry() { return "JOV_REGISTRY=" + jovtest::SandboxDir() + "/modal-loops.db"; }

void RunRowsSideBySide(const std::vector<Row>& rows, const std::vector<std::string>& args,
                       const std::vector<std::string>& launcher) {
  // One container registers the control library first; the rows' containers then find it
  // registered instead of all registering it at once.
  ASSERT_EQ(hosttest::Start({"--ipc", "--headless"}, "", RowRegistry()).status, 0);
  std::vector<std::thread> threads;
  for (const Row& row : rows) threads.emplace_back([&, row] { RunRow(row, args, launcher); });
  for (std::thread& thread : threads) thread.join();
}

// The container started by env (which finds timeout on the PATH) under its time limit, with the
// rows' registry and `environment` (NAME=VALUE words).
std::vector<std::string> Limited(const std::vector<std::string>& environment) {
  std::vector<std::string> launcher = {"/usr/bin/env", RowRegistry()};
  launcher.insert(launcher.end(), environment.begin(), environment.end());
  for (const char* word : {"timeout", "-s", "KILL", kLimitSeconds}) launcher.push_back(word);
  return launcher;
}

const std::vector<Row>& Rows() {
  using M = Modal;
  static const std::vector<Row> rows = {
      {"a right click's menu, then the menu listed", {M::Menu}, Probe::List, End::Quit},
      {"a right click's menu, then a grey item chosen", {M::Menu}, Probe::ChooseGrey, End::EndOfInput},
      {"the error dialog, the About box, then the menu, written at once",
       {M::ErrorDialog, M::AboutBox},
       Probe::List,
       End::EndOfInput,
       Pace::WrittenAtOnce},
      {"the error dialog, the property pages, then the menu, written at once",
       {M::ErrorDialog, M::Properties},
       Probe::List,
       End::Quit,
       Pace::WrittenAtOnce},
      {"the error dialog, the About box, then the menu", {M::ErrorDialog, M::AboutBox}, Probe::List, End::Quit},
      {"the error dialog, the property pages, then the menu", {M::ErrorDialog, M::Properties}, Probe::List,
       End::EndOfInput},
      {"the menu while the error dialog is up", {M::ErrorDialog}, Probe::List, End::EndOfInput},
      {"quit in the error dialog", {M::ErrorDialog}, Probe::None, End::Quit},
      {"quit in the About box", {M::AboutBox}, Probe::None, End::Quit},
      {"quit in the property pages", {M::Properties}, Probe::None, End::Quit},
      {"quit in the menu", {M::Menu}, Probe::None, End::Quit},
      {"the end of the input in the error dialog", {M::ErrorDialog}, Probe::None, End::EndOfInput},
      {"the end of the input in the About box", {M::AboutBox}, Probe::None, End::EndOfInput},
      {"the end of the input in the property pages", {M::Properties}, Probe::None, End::EndOfInput},
      {"the end of the input in the menu", {M::Menu}, Probe::None, End::EndOfInput},
      {"the About box inside the menu, the menu listed, then quit", {M::Menu, M::AboutBox}, Probe::List, End::Quit},
  };
  return rows;
}

class ModalLoopsTest : public coretest::WatchedTest {};

TEST_F(ModalLoopsTest, EveryModalLoopAnswersProbesAndEndsWithQuitOrTheEndOfInput) {
  RunRowsSideBySide(Rows(), {"--ipc", "--headless"}, Limited({}));
}

// The two sequences that hung the container, with real windows on an X server.
TEST_F(ModalLoopsTest, TheWorstSequencesEndOnTheSdlPresenter) {
  if (displaytest::XvfbServer::Program().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  const std::vector<Row> worst = {Rows()[0], Rows()[2], Rows()[4], Rows().back()};
  RunRowsSideBySide(worst, {"--ipc"}, Limited({"JOV_DISPLAY=sdl", "DISPLAY=" + server.Display()}));
}

}  // namespace
