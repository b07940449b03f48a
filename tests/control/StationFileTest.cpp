// A station file named by an HTTP locator: fetched into a temporary file that is what the
// engine opens and what the events name; a fetch that fails leaves the locator as given.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "control/ControlFixture.h"
#include "net/CRegistry.h"
#include "net/ScriptedHttpServer.h"
#include "platform/core/Events.h"
#include "platform/core/Handles.h"
#include "platform/media/MediaEvents.h"
#include "platform/ui/MessageApi.h"
#include "support/TestSandbox.h"

namespace {

using controltest::ControlTest;
using ::testing::ElementsAre;

// Binary mode keeps the \r\n pairs as they are, so the result can be compared with the bytes sent.
// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The files of the temporary folder whose name ends in ".NSC".
std::vector<std::string> StationFiles() {
  std::vector<std::string> names;
  const std::string tmp = jovtest::SandboxDir() + "/tmp";
  // directory_iterator throws on a folder that does not exist, so a missing folder counts as one
  // without station files.
  if (!std::filesystem::exists(tmp)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
    const std::string name = entry.path().filename().string();
    // The length test comes first because size() - 4 would wrap around for a shorter name and
    // compare() would throw. The match is for upper case only.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".NSC") == 0) names.push_back(name);
  }
  return names;
}

// The engine is held inside its open while the copy is looked at. A copy that opened stays while
// it is the media's locator (a reconnection opens it again) and goes when the next station file
// takes its place; one whose open failed goes at once. So the copies never pile up.
TEST_F(ControlTest, AStationFileIsFetchedAndTheTemporaryCopyOpensAndStaysOnlyWhileItIsTheMedia) {
  jovtest::ScriptedHttpServer server;
  ASSERT_TRUE(server.IsListening());
  const std::string station = "[Address]\r\nFormat1=02000000\r\n";
  server.SetScript({jovtest::ServerStep::Send(
      jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: " + std::to_string(station.size()) + "\r\n") +
      station)});
  Create({{"ShowErrorPopup", CComVariant(false)}});
  const std::vector<std::string> initial = StationFiles();
  for (const HRESULT opened : {S_OK, static_cast<HRESULT>(0x80040265)}) {
    SCOPED_TRACE(opened);
    const HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    plat::GraphAnswer held;
    held.hr = opened;
    held.hold = hold;
    m_script->Queue(plat::GraphCall::RenderFile, held);
    ClearLogs();
    const std::vector<std::string> before = StationFiles();
    const size_t requests = server.Requests().size();

    // Straight to the control, which returns once its worker is inside the held open.
    EXPECT_EQ(Ctrl().Open(server.Url("/radio/Jazz.nsc").c_str()), 1);
    ASSERT_EQ(server.Requests().size(), requests + 1);
    EXPECT_EQ(server.Requests().back().rfind("GET /radio/Jazz.nsc ", 0), 0u) << "fetched in the case given";
    ASSERT_TRUE(PumpUntil([&] { return !CallsOf(plat::GraphCall::RenderFile).empty(); }, 5000));

    std::vector<std::string> made = StationFiles();
    for (const std::string& old : before) std::erase(made, old);
    ASSERT_EQ(made.size(), 1u) << "one temporary station file";
    const std::string name = made[0];
    EXPECT_EQ(ReadFile(jovtest::SandboxDir() + "/tmp/" + name), station);
    const std::vector<std::string> renders = CallsOf(plat::GraphCall::RenderFile);
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_THAT(renders[0], ::testing::EndsWith("\\" + name + "\")")) << "the engine opens the local copy";
    EXPECT_THAT(renders[0], ::testing::Not(::testing::HasSubstr("HTTP"))) << renders[0];

    SetEvent(hold);
    std::vector<std::string> events;
    // How often `event` has fired since the release, taking in what came meanwhile.
    const auto fired = [&](const std::string& event) {
      for (std::string& more : Events()) events.push_back(std::move(more));
      return std::ranges::count(events, event);
    };
    const auto kept = [&] { return std::ranges::count(StationFiles(), name) == 1; };
    if (SUCCEEDED(opened)) {
      ASSERT_TRUE(PumpUntil([&] { return fired("Open(" + name + ")") == 1; }, 5000));
      EXPECT_TRUE(kept()) << "the media's copy stays for a reconnection";
      EXPECT_EQ(StationFiles().size(), initial.size() + 1) << "and only that one";
      // The stream's server came back: the control opens the same copy again.
      ASSERT_TRUE(m_script->RaiseEvent({EC_ASF_RECONNECTED, 0, 0}));
      ASSERT_TRUE(PumpUntil([&] { return CallsOf(plat::GraphCall::RenderFile).size() == 2; }, 5000));
      // The media's locator comes back upper-cased; the paths resolve ignoring case.
      EXPECT_EQ(CString(CallsOf(plat::GraphCall::RenderFile)[1].c_str()).MakeUpper(),
                CString(renders[0].c_str()).MakeUpper())
          << "reopened from the kept copy";
      EXPECT_TRUE(PumpUntil([&] { return fired("Open(" + name + ")") == 2; }, 5000));
      EXPECT_TRUE(kept());
    } else {
      EXPECT_TRUE(PumpUntil([&] { return !kept(); }, 5000)) << "a copy whose open failed goes";
      EXPECT_EQ(StationFiles(), initial) << "the earlier copy went when this one took its place";
    }
    fired("");  // whatever else came
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0], "Opening(" + name + ")");
    if (SUCCEEDED(opened)) {
      EXPECT_THAT(events, ::testing::Contains("Open(" + name + ")"));
      EXPECT_EQ(GetText("MediaName"), name);
    }
    CallLong("Close");
    Events();
    CloseHandle(hold);
  }
}

// A station file is a few lines: one longer than Settings\StationFileMaxBytes is refused whether
// its length is announced or not, with an Errors event that says so, nothing of it stays behind,
// and nothing is opened.
TEST_F(ControlTest, AStationFileLongerThanItsLimitIsRefusedAndLeavesNothing) {
  const DWORD limit = 64;
  {
    CRegistry settings(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.Create(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings", REG_OPTION_NON_VOLATILE));
    DWORD value = limit;
    ASSERT_TRUE(settings.WriteDWORD("StationFileMaxBytes", &value));
  }
  const std::string tooLong(limit + 1, 'x');
  struct Case {
    const char* what;
    std::string answer;
    bool fetched;
  } cases[] = {
      {"announced", jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: 65\r\n") + tooLong, false},
      {"unannounced", jovtest::HttpHeader("HTTP/1.0 200 OK") + tooLong, false},
      {"at the limit", jovtest::HttpHeader("HTTP/1.0 200 OK") + std::string(limit, 'x'), true},
  };
  Create({{"ShowErrorPopup", CComVariant(false)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jovtest::ScriptedHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.SetScript({jovtest::ServerStep::Send(c.answer)});
    const std::string url = server.Url("/radio/Big.nsc");
    const std::string upper = static_cast<const char*>(CString(url.c_str()).MakeUpper());
    ClearLogs();
    const std::vector<std::string> before = StationFiles();
    EXPECT_EQ(CallLong("Open", {CComVariant(url.c_str())}), c.fetched ? 1 : 0);
    EXPECT_EQ(server.Connections(), 1);
    // A refused one leaves nothing; one that opens stays as the media's copy, and nothing more.
    const size_t stays = c.fetched ? 1 : 0;
    EXPECT_TRUE(PumpUntil([&] { return StationFiles().size() == before.size() + stays; }, 5000));
    const std::vector<std::string> renders = CallsOf(plat::GraphCall::RenderFile);
    const std::vector<std::string> events = Events();
    if (c.fetched) {
      ASSERT_EQ(renders.size(), 1u);
      EXPECT_THAT(renders[0], ::testing::EndsWith(".NSC\")")) << "the local copy";
    } else {
      EXPECT_THAT(renders, ::testing::IsEmpty());
      EXPECT_THAT(events, ElementsAre("Errors(-2147024673,Station file too large," + upper + " is longer than 64 bytes "
                                      "(Settings\\StationFileMaxBytes))"));
    }
    CallLong("Close");
    Events();
  }
  CRegistry settings(HKEY_CURRENT_USER);
  ASSERT_TRUE(settings.Open(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings"));
  settings.DeleteValue("StationFileMaxBytes");
}

TEST_F(ControlTest, AStationFileThatCannotBeFetchedOpensTheLocatorAsGiven) {
  struct Failure {
    const char* what;
    std::vector<jovtest::ServerStep> script;
  };
  const Failure failures[] = {
      {"not found", {jovtest::ServerStep::Send(jovtest::HttpHeader("HTTP/1.0 404 Not Found"))}},
      {"closed before any answer", {}},
  };
  // One control serves both failures, while each round gets a server of its own.
  Create();
  for (const Failure& failure : failures) {
    jovtest::ScriptedHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.SetScript(failure.script);
    const std::string url = server.Url("/radio/Gone.nsc");
    const std::string upper = static_cast<const char*>(CString(url.c_str()).MakeUpper());
    // Without this the RenderFile call of the first round would still be in the log and break the
    // one-element match of the second.
    ClearLogs();
    const std::vector<std::string> before = StationFiles();
    EXPECT_EQ(CallLong("Open", {CComVariant(url.c_str())}), 1) << failure.what;
    EXPECT_EQ(StationFiles(), before) << failure.what << ": no temporary file stays behind";
    // One connection only: the failed fetch is not tried again, and the engine behind the script
    // makes no request of its own.
    EXPECT_EQ(server.Connections(), 1) << failure.what;
    EXPECT_EQ(GetText("MediaURL"), upper) << failure.what << ": the scheme stays HTTP";
    // The engine is handed the upper-cased locator itself, since there is no local copy to open.
    EXPECT_THAT(CallsOf(plat::GraphCall::RenderFile), ElementsAre("RenderFile(\"" + upper + "\")")) << failure.what;
    const std::vector<std::string> events = Events();
    ASSERT_FALSE(events.empty()) << failure.what;
    EXPECT_EQ(events[0], "Opening(GONE.NSC)") << failure.what;
    // The next round uses the same control, so this one ends with the medium closed and its events
    // taken.
    EXPECT_EQ(CallLong("Close"), 0);
    Events();
  }
}

// A station server that sends its header and then stalls holds Open no longer than its bound,
// and the window thread serves other threads' messages while it waits; the locator then goes on
// as for a failed fetch, and the temporary file goes once the helper's connection has ended.
TEST_F(ControlTest, AStalledStationServerHoldsOpenOnlyForItsBoundWhileMessagesAreServed) {
  // Should Open wait on the network itself, the receive time-out ends the wait, not the test's.
  {
    CRegistry settings(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.Create(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings", REG_OPTION_NON_VOLATILE));
    DWORD timeoutMs = 3000;
    ASSERT_TRUE(settings.WriteDWORD("ReceiveTimeoutMs", &timeoutMs));
  }
  auto server = std::make_unique<jovtest::ScriptedHttpServer>();
  ASSERT_TRUE(server->IsListening());
  server->SetScript({jovtest::ServerStep::Send(jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: 100\r\n")),
                     jovtest::ServerStep::Pause(60000)});
  Create();
  const std::vector<std::string> before = StationFiles();
  const std::string url = server->Url("/radio/Stall.nsc");
  const std::string upper = static_cast<const char*>(CString(url.c_str()).MakeUpper());

  std::atomic<bool> openReturned{false};
  std::atomic<bool> servedDuringOpen{false};
  std::atomic<bool> otherDone{false};
  const HWND host = m_host;
  std::thread other([&] {
    for (int i = 0; i < 1000 && server->Requests().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Answered only by a window thread that serves its messages.
    ::SendMessageA(host, WM_NULL, 0, 0);
    servedDuringOpen = !openReturned;
    plat::AdvanceClock(kOpenBlockMs);
    otherDone = true;
  });
  const CComVariant result = CallOnly("Open", {CComVariant(url.c_str())});
  openReturned = true;
  // An Open that served nothing answers the other thread's message only now.
  EXPECT_TRUE(PumpUntil([&] { return otherDone.load(); }, 10000));
  other.join();
  EXPECT_TRUE(servedDuringOpen);
  EXPECT_EQ(result.lVal, 1);
  EXPECT_EQ(GetText("MediaURL"), upper) << "the locator goes on as given";
  server.reset();
  Pump();
  EXPECT_THAT(CallsOf(plat::GraphCall::RenderFile), ElementsAre("RenderFile(\"" + upper + "\")"));
  EXPECT_TRUE(PumpUntil([&] { return StationFiles() == before; }, 10000)) << "no temporary file stays behind";
  {
    CRegistry settings(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.Open(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings"));
    settings.DeleteValue("ReceiveTimeoutMs");
  }
}

}  // namespace
