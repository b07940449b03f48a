// The control on the GStreamer graph against a media server that misbehaves: one that stalls in
// the middle of the preroll, and streams that drop while they play. Each open ends with a clear
// result within its bound, and afterwards the control opens and plays a good clip.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "control/RealMediaFixture.h"
#include "media/TestHttpServer.h"
#include "media/TestMedia.h"
#include "net/ScriptedHttpServer.h"
#include "platform/media/MediaErrors.h"
#include "player/PlayerTypes.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// The first 3000 of the colour clip's 13 867 bytes, too few for a first frame: the graph starts
// to preroll and then waits for data that never comes.
const char kStalledClip[] = "/stall/colours.ogv?after=3000";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

class HostileMediaTest : public controltest::RealMediaHost {
 protected:
  void SetUp() override {
    RealMediaHost::SetUp();
    ASSERT_TRUE(m_server.Running());
    Create({{"ShowErrorPopup", CComVariant(false)}});
  }
  void TearDown() override { mediatest::SetOpenTimeoutMs(std::nullopt); }

  // Milliseconds that `action` took.
  template <typename Action>
  static long long MillisecondsOf(Action action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  }
  void ForgetEvents() {
    Events();
    m_seen.clear();
  }
  bool PlaysAfterTheSecondOpen() const {
    int opens = 0;
    for (const std::string& event : m_seen) {
      if (StartsWith(event, "Open(")) ++opens;
      if (opens >= 2 && event == "Play()") return true;
    }
    return false;
  }
  bool WaitForEventStarting(const std::string& prefix, int ms = 20000) {
    return WaitFor([&](const std::string& event) { return StartsWith(event, prefix); }, ms);
  }
  // The graph of an open that was given up let go of the server: no streaming thread of it
  // still waits on the stalled connection.
  void ExpectTheStalledConnectionsClosed() {
    EXPECT_TRUE(PumpUntil([&] { return m_server.HeldConnections() == 0; }, 5000))
        << m_server.HeldConnections() << " stalled connections still open";
  }
  // Opens the stalled clip with a preroll bound far beyond the worker's, and waits until the
  // graph waits on the server.
  void OpenTheStalledClipWithALongBound() {
    mediatest::SetOpenTimeoutMs(60000);
    EXPECT_EQ(CallOnly("Open", {CComVariant(m_server.Url(kStalledClip).c_str())}).lVal, 1);
    ASSERT_TRUE(WaitForEventStarting("Opening(")) << ::testing::PrintToString(m_seen);
    EXPECT_TRUE(PumpUntil([&] { return m_server.HeldConnections() == 1; }, 5000)) << "the graph waits on the server";
  }
  // Opens the colour clip from the disk and waits until it plays: the control is still usable.
  void ExpectAGoodClipPlays() {
    ForgetEvents();
    EXPECT_EQ(CallLong("Open", {CComVariant(Media("colours.ogv").c_str())}), 1);
    EXPECT_TRUE(WaitFor("Play()")) << ::testing::PrintToString(m_seen);
    EXPECT_TRUE(WaitForState(PLAYER_PLAYING));
    EXPECT_THAT(m_seen, Contains("Open(COLOURS.OGV)"));
  }

  mediatest::TestHttpServer m_server;
};

TEST_F(HostileMediaTest, AServerThatStallsInThePrerollTimesOutWithinTheOpenBound) {
  mediatest::SetOpenTimeoutMs(1500);
  const std::string timedOut = "Errors(" + std::to_string(static_cast<long>(VFW_E_TIMEOUT)) + ",Operation timed out,)";
  const long long tookMs = MillisecondsOf([&] {
    EXPECT_EQ(CallOnly("Open", {CComVariant(m_server.Url(kStalledClip).c_str())}).lVal, 1);
    EXPECT_TRUE(WaitFor(timedOut)) << ::testing::PrintToString(m_seen);
  });
  EXPECT_GE(tookMs, 1400) << "the open gave up before its bound: the server did stall";
  EXPECT_LT(tookMs, 1500 + 5000) << "generous: the bound and a loaded machine's start-up";
  EXPECT_THAT(m_seen, Contains("StatusChange(Operation timed out)"));
  EXPECT_THAT(m_seen, Not(Contains(::testing::StartsWith("Open("))));
  EXPECT_TRUE(PumpUntil([&] { return !Ctrl().IsOpenWorkerRunning(); }, 5000)) << "the worker ended";
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_NONE);
  ExpectTheStalledConnectionsClosed();
  ExpectAGoodClipPlays();
}

// The preroll's bound is longer than the control's bound on its worker: the control ends the
// worker after 5 s whatever the next step is, a new open or the window's destruction, and a
// Close meanwhile does not wait for it at all.
TEST_F(HostileMediaTest, AStallLongerThanTheWorkerBoundIsEndedByTheNextOpenAfterFiveSeconds) {
  OpenTheStalledClipWithALongBound();
  EXPECT_LT(MillisecondsOf([&] { EXPECT_EQ(CallOnly("Close").lVal, 0); }), 1000);
  EXPECT_TRUE(Ctrl().IsOpenWorkerRunning()) << "the worker still waits for the stalled server";

  const long long tookMs = MillisecondsOf([&] { ExpectAGoodClipPlays(); });
  EXPECT_GE(tookMs, 4900) << "the stalled worker was given its 5 s";
  EXPECT_LT(tookMs, 5000 + 5000) << "generous: 5 s, then the open and the start of the good clip";
  ExpectTheStalledConnectionsClosed();
}

TEST_F(HostileMediaTest, AStallLongerThanTheWorkerBoundIsEndedByTheWindowsDestruction) {
  OpenTheStalledClipWithALongBound();
  EXPECT_LT(MillisecondsOf([&] { Destroy(); }), 5200 + 3000) << "the window gives a worker 200 ms plus 5 s";
  ExpectTheStalledConnectionsClosed();
  // What the ended worker left behind does not trouble the next control.
  Create({{"ShowErrorPopup", CComVariant(false)}});
  ExpectAGoodClipPlays();
}

// Streams that the server cuts in the middle. A file whose server resets the connection goes on
// from where it was cut, by asking for the rest, and plays to its end; a live stream that can be
// heard again reconnects and plays on without a Close; one whose server then refuses the
// listener ends with a Close and one error event, the server's reason (a stop of the failed
// stream is no second failure).
TEST_F(HostileMediaTest, AStreamThatDropsWhilePlayingEndsClearlyAndTheControlPlaysAgain) {
  enum class Outcome { PlaysToTheEnd, Reconnects, EndsWithAnError };
  struct Case {
    std::string locator;
    Outcome outcome;
    std::vector<std::string> errors;  // the Errors events it fires, in order
  };
  const std::string cannotConnect = std::to_string(static_cast<long>(VFW_E_CANNOT_CONNECT));
  const Case cases[] = {
      {m_server.Url("/cut/tone.ogg?after=4000"), Outcome::PlaysToTheEnd, {}},
      {m_server.Url("/live/live.ogg?rate=20000&drop=16000", "IJL"), Outcome::Reconnects, {}},
      {m_server.Url("/live/live.ogg?rate=20000&drop=16000&then=401", "IJL"), Outcome::EndsWithAnError,
       {"Errors(47,Authentication failed,)"}},
      {m_server.Url("/live/live.ogg?rate=20000&drop=16000&then=503", "IJL"), Outcome::EndsWithAnError,
       {"Errors(" + cannotConnect + ",Cannot connect to server,)"}},
  };
  auto count = [&](const std::string& prefix) {
    return std::count_if(m_seen.begin(), m_seen.end(), [&](const std::string& e) { return StartsWith(e, prefix); });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    ForgetEvents();
    EXPECT_EQ(CallLong("Open", {CComVariant(c.locator.c_str())}), 1);
    ASSERT_TRUE(WaitFor("Play()")) << ::testing::PrintToString(m_seen);
    switch (c.outcome) {
      case Outcome::PlaysToTheEnd:
        EXPECT_TRUE(WaitFor("Finished()")) << ::testing::PrintToString(m_seen);
        break;
      case Outcome::Reconnects:
        // The reopen fires Opening and Open again and, with AutoStart, Play, and never Close or
        // Stop. (A Pause and a Play may come before it: the source holds playback while it
        // buffers.)
        EXPECT_TRUE(WaitFor([&](const std::string&) { return PlaysAfterTheSecondOpen(); }))
            << ::testing::PrintToString(m_seen);
        EXPECT_EQ(count("Opening("), 2) << ::testing::PrintToString(m_seen);
        EXPECT_THAT(m_seen, Not(Contains("Close()")));
        EXPECT_THAT(m_seen, Not(Contains("Stop()")));
        break;
      case Outcome::EndsWithAnError:
        EXPECT_TRUE(WaitFor("Close()")) << ::testing::PrintToString(m_seen);
        break;
    }
    std::vector<std::string> errors;
    std::copy_if(m_seen.begin(), m_seen.end(), std::back_inserter(errors),
                 [](const std::string& e) { return StartsWith(e, "Errors("); });
    EXPECT_EQ(errors, c.errors) << ::testing::PrintToString(m_seen);
    EXPECT_EQ(CallLong("Close"), 0);
    ExpectAGoodClipPlays();
    EXPECT_EQ(CallLong("Close"), 0);
  }
}

// What the media source sends for a locator that holds line breaks: its request target goes
// encoded, so the locator cannot add header lines of its own, whichever scheme form it takes.
TEST_F(HostileMediaTest, ALocatorWithLineBreaksAddsNoLinesToTheMediaSourcesRequest) {
  jovtest::ScriptedHttpServer server;
  ASSERT_TRUE(server.IsListening());
  server.SetScript({jovtest::ServerStep::Send(jovtest::HttpHeader("HTTP/1.0 404 Not Found"))});
  for (const char* path : {"/nsc/a\r\nX-Injected: yes\r\nHost: evil\r\n/clip.ogv",
                           "/b.asf?id=1\r\nX-Injected: yes\r\n"}) {
    SCOPED_TRACE(path);
    ForgetEvents();
    const size_t before = server.Requests().size();
    EXPECT_EQ(CallLong("Open", {CComVariant(server.Url(path).c_str())}), 1);
    EXPECT_TRUE(WaitForEventStarting("Errors(")) << "the server's 404 is the open's answer";
    const std::vector<std::string> requests = server.Requests();
    ASSERT_GT(requests.size(), before);
    for (size_t i = before; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].find("\r\nX-Injected"), std::string::npos) << requests[i];
      EXPECT_EQ(requests[i].find("\r\nHost: evil"), std::string::npos) << requests[i];
      EXPECT_NE(requests[i].find("%0D%0AX-Injected:%20yes"), std::string::npos) << requests[i];
    }
    EXPECT_EQ(CallLong("Close"), 0);
  }
}

}  // namespace
