// The GStreamer graph on media from the loopback HTTP server: the streaming schemes served over
// HTTP, the results of failed network opens, and the source's events: connecting and
// delivering, no seeking on a live stream, buffering holding playback, a dropped live stream
// reconnected, and a chained stream switching.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTestSupport.h"
#include "media/NotifyWindow.h"
#include "media/TestHttpServer.h"
#include "media/TestMedia.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/GraphEventQueue.h"
#include "support/TestCertificates.h"

namespace plat {

void PrintTo(const GraphEvent& event, std::ostream* out) {
  *out << "{0x" << std::hex << event.code << std::dec << ", " << event.param1 << ", " << event.param2 << "}";
}

}  // namespace plat

namespace {

using mediatest::NotifyWindow;
using mediatest::TestHttpServer;
using mediatest::TestMediaDir;
using plat::GraphEvent;
using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

class GstNetworkTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    // Unclocked, so a stream plays as fast as it arrives and a test takes no longer than its
    // server's pauses.
    setenv("JOV_AUDIO_SINK", "fakesink sync=false", 1);
    ASSERT_FALSE(TestMediaDir().empty());
    ASSERT_TRUE(m_server.Running());
    m_graph = NewGraph();
    ASSERT_TRUE(m_graph);
    ASSERT_EQ(m_graph.QueryInterface(&m_control), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_events), S_OK);
    ASSERT_EQ(m_events->SetNotifyWindow(m_window.Handle(), mediatest::kGraphNotify, 0), S_OK);
  }
  void TearDown() override { unsetenv("JOV_AUDIO_SINK"); }

  static CComPtr<IGraphBuilder> NewGraph() {
    CComPtr<IGraphBuilder> graph;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    return graph;
  }

  // Takes the events queued so far.
  void TakeEvents() {
    GraphEvent event;
    while (m_events->GetEvent(&event.code, &event.param1, &event.param2, 0) == S_OK) m_taken.push_back(event);
  }
  // Dispatches notify messages until an event taken so far satisfies `done`.
  void PumpUntil(const std::function<bool(const GraphEvent&)>& done) {
    TakeEvents();
    for (size_t notified = m_window.Notified().size() + 1; std::none_of(m_taken.begin(), m_taken.end(), done);
         ++notified) {
      m_window.PumpUntil(notified);
      TakeEvents();
    }
  }
  // Until playback ends, by completing or by an error.
  void PumpUntilEnd() {
    PumpUntil([](const GraphEvent& event) {
      return event.code == EC_COMPLETE || event.code == EC_ERRORABORT || event.code == EC_USERABORT;
    });
  }

  TestHttpServer m_server;
  NotifyWindow m_window;
  CComPtr<IGraphBuilder> m_graph;
  CComPtr<IMediaControl> m_control;
  CComPtr<IMediaEventEx> m_events;
  std::vector<GraphEvent> m_taken;
};

GraphEvent Event(LONG code, LONG_PTR param1, LONG_PTR param2 = 0) { return {code, param1, param2}; }

TEST_F(GstNetworkTest, StreamingSchemesAreServedOverHttp) {
  for (const char* scheme : {"HTTP", "MMS", "MSBD", "IXS", "IJS", "mms"}) {
    CComPtr<IGraphBuilder> graph = NewGraph();
    EXPECT_EQ(graph->RenderFile(m_server.Url("/file/tone.ogg", scheme).c_str(), nullptr), S_OK) << scheme;
  }
}

// The secure forms the rewriting of "HTTPS" makes open over TLS, and only from a server whose
// certificate the graph can verify: the test's authority is trusted through JOV_CA_FILE alone.
TEST_F(GstNetworkTest, SecureFormsOpenOverTlsOnlyFromAVerifiedServer) {
#if defined(__SANITIZE_ADDRESS__)
  // After this table's failed handshakes LeakSanitizer's tracer dies at exit (signal 11 while it
  // stops glib-networking's threads), which fails the program though every check passed. The
  // normal and thread-sanitizer trees run it; control.HttpsMediaTest covers TLS in this tree.
  GTEST_SKIP() << "LeakSanitizer's tracer crashes at exit after glib-networking's failed handshakes";
#endif
  std::string why;
  const jovtest::TestCertificates* certificates = jovtest::MakeTestCertificates(why);
  if (!certificates) GTEST_SKIP() << why;
  const TestHttpServer::TlsIdentity signedIdentity{certificates->trustedCertificate,
                                                   certificates->trustedKey};
  const TestHttpServer::TlsIdentity selfSignedIdentity{certificates->untrustedCertificate,
                                                       certificates->untrustedKey};
  const TestHttpServer::TlsIdentity expiredIdentity{certificates->expiredCertificate,
                                                    certificates->trustedKey};
  TestHttpServer signedServer(&signedIdentity);
  TestHttpServer selfSignedServer(&selfSignedIdentity);
  TestHttpServer expiredServer(&expiredIdentity);
  ASSERT_TRUE(signedServer.Running() && selfSignedServer.Running() && expiredServer.Running());
  struct Case {
    const TestHttpServer* server;
    bool trustTestAuthority;
    const char* scheme;
    HRESULT expected;
  } cases[] = {
      // First: glib-networking resumes a TLS session it has verified once without verifying
      // again, so a server the process has trusted stays trusted.
      {&signedServer, false, "IXSS", VFW_E_CANNOT_CONNECT},
      {&signedServer, true, "HTTPS", S_OK},
      {&signedServer, true, "IXSS", S_OK},
      {&signedServer, true, "MMSS", S_OK},
      {&signedServer, true, "ixss", S_OK},
      {&selfSignedServer, true, "IXSS", VFW_E_CANNOT_CONNECT},
      {&selfSignedServer, false, "HTTPS", VFW_E_CANNOT_CONNECT},
      {&expiredServer, true, "IXSS", VFW_E_CANNOT_CONNECT},
      // The plain forms stay plain: no TLS is tried.
      {&signedServer, true, "IXS", VFW_E_CANNOT_CONNECT},
  };
  for (const Case& c : cases) {
    const std::string url = c.server->Url("/file/tone.ogg", c.scheme);
    SCOPED_TRACE(url + (c.trustTestAuthority ? " trusting the test authority" : ""));
    if (c.trustTestAuthority)
      setenv("JOV_CA_FILE", certificates->authority.c_str(), 1);
    else
      unsetenv("JOV_CA_FILE");
    CComPtr<IGraphBuilder> graph = NewGraph();
    EXPECT_EQ(graph->RenderFile(url.c_str(), nullptr), c.expected);
  }
  unsetenv("JOV_CA_FILE");
}

TEST_F(GstNetworkTest, FailedNetworkOpensAnswerTheirOwnResults) {
  struct Case {
    std::string path;
    HRESULT expected;
    LONG serverError;
  };
  const Case cases[] = {
      {"/file/missing.ogv", VFW_E_NOT_FOUND, 0},
      {"/status/404/clip.ogv", VFW_E_NOT_FOUND, 0},
      {"/status/401/clip.ogv", VFW_E_CANNOT_CONNECT, 47},
      {"/status/403/clip.ogv", VFW_E_CANNOT_CONNECT, 47},
      {"/status/500/clip.ogv", VFW_E_CANNOT_CONNECT, 0},
      {"/file/undecodable.bin", VFW_E_UNKNOWN_FILE_TYPE, 0},
      // A server cannot send the graph to a local file.
      {"/redirect/clip.ogv?to=file://" + TestMediaDir() + "/colours.ogv", VFW_E_CANNOT_CONNECT, 0},
  };
  for (const Case& c : cases) {
    CComPtr<IGraphBuilder> graph = NewGraph();
    EXPECT_EQ(graph->RenderFile(m_server.Url(c.path).c_str(), nullptr), c.expected) << c.path;
    CComPtr<IMediaServerError> server;
    ASSERT_EQ(graph.QueryInterface(&server), S_OK);
    LONG detail = -1;
    EXPECT_EQ(server->get_ServerError(&detail), S_OK);
    EXPECT_EQ(detail, c.serverError) << c.path;
  }
}

// Each open races the Ogg demuxer's look at the end of the file against the decoders reading
// the stream headers, so one open proves little: several in a row do.
TEST_F(GstNetworkTest, AVideoOverHttpOpensAndPlaysEveryTime) {
  for (int open = 0; open < 6; ++open) {
    CComPtr<IGraphBuilder> graph = NewGraph();
    ASSERT_EQ(graph->RenderFile(m_server.Url("/file/colours.ogv").c_str(), nullptr), S_OK) << "open " << open;
    CComPtr<IBasicVideo> video;
    ASSERT_EQ(graph.QueryInterface(&video), S_OK);
    LONG width = 0;
    EXPECT_EQ(video->get_VideoWidth(&width), S_OK);
    EXPECT_EQ(width, 160);
    CComPtr<IMediaPosition> position;
    ASSERT_EQ(graph.QueryInterface(&position), S_OK);
    REFTIME duration = 0;
    EXPECT_EQ(position->get_Duration(&duration), S_OK);
    EXPECT_NEAR(duration, 4.0, 0.2);
    // The last half second, read from the server with a range request.
    ASSERT_EQ(position->put_CurrentPosition(3.5), S_OK);
    CComPtr<IMediaControl> control;
    CComPtr<IMediaEventEx> events;
    ASSERT_EQ(graph.QueryInterface(&control), S_OK);
    ASSERT_EQ(graph.QueryInterface(&events), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(m_window.Handle(), mediatest::kGraphNotify, 0), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    m_events = events;
    m_taken.clear();
    PumpUntilEnd();
    EXPECT_THAT(m_taken, Contains(Event(EC_COMPLETE, S_OK))) << "open " << open;
  }
}

TEST_F(GstNetworkTest, ANetworkSourceConnectsThenDelivers) {
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/file/tone.ogg").c_str(), nullptr), S_OK);
  TakeEvents();
  std::vector<GraphEvent> animation;
  std::copy_if(m_taken.begin(), m_taken.end(), std::back_inserter(animation),
               [](const GraphEvent& event) { return event.code == EC_ANIMATION_STATE; });
  EXPECT_EQ(animation, (std::vector<GraphEvent>{Event(EC_ANIMATION_STATE, 1), Event(EC_ANIMATION_STATE, 0)}));
  // A file on a server that serves ranges can seek.
  EXPECT_THAT(m_taken, Not(Contains(Event(EC_SLIDER, 0))));
}

TEST_F(GstNetworkTest, ALiveStreamHasNoDurationAndCannotSeek) {
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/live/live.ogg", "IJL").c_str(), nullptr), S_OK);
  CComPtr<IMediaPosition> position;
  ASSERT_EQ(m_graph.QueryInterface(&position), S_OK);
  REFTIME duration = 0;
  EXPECT_TRUE(FAILED(position->get_Duration(&duration)));
  TakeEvents();
  EXPECT_THAT(m_taken, Contains(Event(EC_SLIDER, 0)));
  EXPECT_THAT(m_taken, IsSupersetOf({Event(EC_ANIMATION_STATE, 1), Event(EC_ANIMATION_STATE, 0)}));
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  PumpUntilEnd();
}

TEST_F(GstNetworkTest, BufferingHoldsPlaybackUntilTheSourceCatchesUp) {
  // The server sends the start of the stream at once and then pauses, so the stream prerolls
  // and is still buffering when Run comes.
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/live/live.ogg?stall=16000:2000", "IJL").c_str(), nullptr),
            S_OK);
  TakeEvents();
  // Buffering while opening holds nothing.
  EXPECT_THAT(m_taken, Contains(Event(EC_BUFFERING_DATA, 1)));
  EXPECT_THAT(m_taken, Not(Contains(testing::Field(&GraphEvent::code, EC_CHANGE_STATE))));
  m_taken.clear();
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  PumpUntilEnd();
  const std::vector<GraphEvent> expected = {Event(EC_CHANGE_STATE, 1), Event(EC_BUFFERING_DATA, 0),
                                            Event(EC_CHANGE_STATE, 0), Event(EC_COMPLETE, S_OK)};
  EXPECT_EQ(m_taken, expected);
}

TEST_F(GstNetworkTest, BufferingWhilePlayingHoldsPlaybackUntilTheSourceCatchesUp) {
  // A slow server: the stream buffers up while it opens, and once playing (unclocked) it
  // outruns the server at once.
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/live/live.ogg?rate=10000", "IJL").c_str(), nullptr), S_OK);
  PumpUntil([](const GraphEvent& event) { return event == Event(EC_BUFFERING_DATA, 0); });
  m_taken.clear();
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  PumpUntilEnd();
  const std::vector<GraphEvent> expected = {Event(EC_BUFFERING_DATA, 1), Event(EC_CHANGE_STATE, 1),
                                            Event(EC_BUFFERING_DATA, 0), Event(EC_CHANGE_STATE, 0),
                                            Event(EC_COMPLETE, S_OK)};
  EXPECT_EQ(m_taken, expected);
}

TEST_F(GstNetworkTest, ADroppedLiveStreamIsReconnected) {
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/live/live.ogg?rate=20000&drop=16000", "IXL").c_str(), nullptr),
            S_OK);
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  PumpUntilEnd();
  EXPECT_THAT(m_taken, Contains(Event(EC_ASF_RECONNECTED, 0)));
  EXPECT_EQ(m_taken.back(), Event(EC_COMPLETE, S_OK));
}

// A live stream that cannot be heard again ends with one abort that says why, and the engine's
// stop of the failed graph, which closing the medium makes, succeeds.
TEST_F(GstNetworkTest, ALiveStreamWhoseServerThenRefusesTheListenerEndsOnceWithTheServersReason) {
  struct Case {
    const char* status;
    GraphEvent end;
  };
  const Case cases[] = {{"401", Event(EC_USERABORT, VFW_E_CANNOT_CONNECT, 47)},
                        {"503", Event(EC_USERABORT, VFW_E_CANNOT_CONNECT, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    CComPtr<IGraphBuilder> graph = NewGraph();
    m_graph = graph;
    m_control = nullptr;
    m_events = nullptr;
    ASSERT_EQ(m_graph.QueryInterface(&m_control), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_events), S_OK);
    ASSERT_EQ(m_events->SetNotifyWindow(m_window.Handle(), mediatest::kGraphNotify, 0), S_OK);
    m_taken.clear();
    const std::string path = std::string("/live/live.ogg?rate=20000&drop=16000&then=") + c.status;
    ASSERT_EQ(m_graph->RenderFile(m_server.Url(path, "IXL").c_str(), nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(m_control->Run()));
    PumpUntilEnd();
    // Whatever the failed pipeline still posts while the engine has not yet stopped it (an error
    // popup may be up) is no second end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(m_control->Stop(), S_OK);
    TakeEvents();
    std::vector<GraphEvent> ends;
    std::copy_if(m_taken.begin(), m_taken.end(), std::back_inserter(ends), [](const GraphEvent& event) {
      return event.code == EC_COMPLETE || event.code == EC_ERRORABORT || event.code == EC_USERABORT;
    });
    EXPECT_EQ(ends, std::vector<GraphEvent>{c.end});
    // Nor does playback seem to go on: the end is the last word.
    EXPECT_EQ(m_taken.back(), c.end) << ::testing::PrintToString(m_taken);
    EXPECT_THAT(m_taken, Not(Contains(Event(EC_ASF_RECONNECTED, 0))));
  }
}

// The old chain's end and the new one's start come from different threads of the pipeline;
// each is raised once, in that order, and the end of the whole stream is no switch.
TEST_F(GstNetworkTest, AChainedStreamSwitchingChainsSaysSo) {
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/live/live.ogg?next=tone.ogg", "IJL").c_str(), nullptr), S_OK);
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  PumpUntilEnd();
  std::vector<GraphEvent> switches;
  std::copy_if(m_taken.begin(), m_taken.end(), std::back_inserter(switches),
               [](const GraphEvent& event) { return event.code == EC_MPEG_CONNECTION || event.code == EC_COMPLETE; });
  EXPECT_EQ(switches, (std::vector<GraphEvent>{Event(EC_MPEG_CONNECTION, 0), Event(EC_MPEG_CONNECTION, 1),
                                               Event(EC_COMPLETE, S_OK)}));
}

TEST_F(GstNetworkTest, ALiveStreamOfOneChainEndsWithoutASwitch) {
  ASSERT_EQ(m_graph->RenderFile(m_server.Url("/live/tone.ogg", "IJL").c_str(), nullptr), S_OK);
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  PumpUntilEnd();
  EXPECT_THAT(m_taken, Contains(Event(EC_COMPLETE, S_OK)));
  EXPECT_THAT(m_taken, Not(Contains(Event(EC_MPEG_CONNECTION, 0))));
}

}  // namespace
