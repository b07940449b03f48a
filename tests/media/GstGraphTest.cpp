// The GStreamer graph on real media from the test-media tool: rendering, duration, transport,
// seeking, end of stream, the results of failed opens, ending an open that hangs, and nothing of a
// released graph left alive.
#include <gmock/gmock.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gst/gst.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/CoreTestSupport.h"
#include "media/CountedSink.h"
#include "media/NotifyWindow.h"
#include "media/TestMedia.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/core/CaseFold.h"
#include "platform/core/ManualClock.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/PipelineReaper.h"
#include "support/Loopback.h"

namespace {

using mediatest::NotifyWindow;
using mediatest::TestMediaDir;

// A loopback port that takes connections and never answers them: the kernel completes the
// handshake from the backlog, so an HTTP source waits for a reply that never comes.
class SilentServer {
 public:
  // The listener's port is stored in m_port, from which Url builds the address. Nothing in this
  // class accepts a connection, so a client is left waiting after its request.
  SilentServer() {
    m_socket = jovtest::ListenOnLoopback(0, 8, m_port);
    EXPECT_GE(m_socket, 0);
  }
  ~SilentServer() { close(m_socket); }
  // A copy would close the same socket a second time.
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/clip.ogv"; }

 private:
  int m_socket = -1;
  uint16_t m_port = 0;
};

// A loopback port that nothing listens on, so connecting to it is refused.
int ClosedPort() { return jovtest::UnusedLoopbackPort(); }

class GstGraphTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    // The machine may have no sound device; a clocked fake sink keeps playback timed.
    setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_FALSE(TestMediaDir().empty());
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&m_graph)),
              S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_control), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_position), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_events), S_OK);
  }
  void TearDown() override { mediatest::SetOpenTimeoutMs(std::nullopt); }

  static std::string Media(const char* name) { return TestMediaDir() + "/" + name; }

  // Waits up to ten seconds for a pending change to finish. The initial -1 is no valid state, so
  // an answer that was never written cannot pass for State_Stopped, which is 0.
  OAFilterState State() {
    OAFilterState state = -1;
    EXPECT_EQ(m_control->GetState(10000, &state), S_OK);
    return state;
  }
  // Starts from -1 for the same reason: a position that was not written cannot look like the start
  // of the medium.
  double Position() {
    REFTIME time = -1;
    EXPECT_EQ(m_position->get_CurrentPosition(&time), S_OK);
    return time;
  }

  CComPtr<IGraphBuilder> m_graph;
  CComPtr<IMediaControl> m_control;
  CComPtr<IMediaPosition> m_position;
  CComPtr<IMediaEventEx> m_events;
};

TEST_F(GstGraphTest, RendersAndPlaysAFileToItsEnd) {
  NotifyWindow window;
  // The 5 is the caller's own value, handed back with each message and checked below.
  ASSERT_EQ(m_events->SetNotifyWindow(window.Handle(), mediatest::kGraphNotify, 5), S_OK);
  ASSERT_EQ(m_graph->RenderFile(Media("colours.ogv").c_str(), nullptr), S_OK);
  REFTIME duration = 0;
  ASSERT_EQ(m_position->get_Duration(&duration), S_OK);
  EXPECT_NEAR(duration, 4.0, 0.15);
  EXPECT_EQ(State(), State_Stopped);

  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  EXPECT_EQ(State(), State_Running);
  ASSERT_TRUE(SUCCEEDED(m_control->Pause()));
  EXPECT_EQ(State(), State_Paused);
  const double paused = Position();
  ASSERT_TRUE(SUCCEEDED(m_control->Stop()));
  EXPECT_EQ(State(), State_Stopped);
  // Stopping keeps the pipeline prerolled where it was.
  EXPECT_NEAR(Position(), paused, 0.05);

  // Seeking works while stopped, and from 3.7 s of about 4.0 s only some 0.3 s are left to play to
  // the end.
  ASSERT_EQ(m_position->put_CurrentPosition(3.7), S_OK);
  EXPECT_NEAR(Position(), 3.7, 0.05);
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  window.PumpUntil(1);
  // A single message has arrived by now, so running, pausing, stopping and seeking raised none of
  // their own.
  EXPECT_THAT(window.Notified(), ::testing::ElementsAre(5));
  LONG code = 0;
  LONG_PTR p1 = -1, p2 = -1;
  ASSERT_EQ(m_events->GetEvent(&code, &p1, &p2, 0), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(p1, S_OK);
  EXPECT_EQ(m_events->FreeEventParams(code, p1, p2), S_OK);
  // With no time to wait, an empty queue answers E_ABORT, so the completion was the only event.
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
}

// Each message of the bus holds its source element, and the audio output is a bin of the
// graph's own: whatever keeps either past the release keeps the pipeline's buffers and sockets,
// once per medium opened, for the rest of the host's life.
TEST_F(GstGraphTest, AReleasedGraphLeavesNoElementOfItsPipelineAlive) {
  const char* sink = mediatest::CountedSinkName();
  ASSERT_NE(sink, nullptr);
  setenv("JOV_AUDIO_SINK", (std::string(sink) + " sync=true").c_str(), 1);
  const int before = mediatest::LiveCountedSinks();
  ASSERT_EQ(m_graph->RenderFile(Media("colours.ogv").c_str(), nullptr), S_OK);
  EXPECT_EQ(mediatest::LiveCountedSinks(), before + 1);
  ASSERT_TRUE(SUCCEEDED(m_control->Run()));
  EXPECT_EQ(State(), State_Running);
  ASSERT_EQ(m_position->put_CurrentPosition(2.5), S_OK);
  ASSERT_TRUE(SUCCEEDED(m_control->Pause()));
  EXPECT_EQ(State(), State_Paused);
  m_events = nullptr;
  m_position = nullptr;
  m_control = nullptr;
  m_graph = nullptr;
  plat::WaitForReapedPipelines();
  // On a loaded machine the sink has been seen to go a moment after the reaper was done (a
  // reference GStreamer drops late); a reference kept by mistake never goes.
  for (int waited = 0; mediatest::LiveCountedSinks() != before && waited < 5000; waited += 10) usleep(10000);
  EXPECT_EQ(mediatest::LiveCountedSinks(), before);
}

TEST_F(GstGraphTest, RendersAnAudioOnlyFileAndAPathInAnyCase) {
  // The whole path is folded, folders included, so the open has to find the file without relying
  // on the case of any part.
  const std::string upper = plat::FoldUpper(Media("tone.ogg"));
  ASSERT_EQ(m_graph->RenderFile(upper.c_str(), nullptr), S_OK);
  REFTIME duration = 0;
  ASSERT_EQ(m_position->get_Duration(&duration), S_OK);
  EXPECT_NEAR(duration, 3.0, 0.15);
  // One medium per graph.
  EXPECT_EQ(m_graph->RenderFile(upper.c_str(), nullptr), E_UNEXPECTED);
}

TEST_F(GstGraphTest, FailedOpensAnswerTheirOwnResults) {
  struct Case {
    std::string locator;
    HRESULT expected;
  };
  const Case cases[] = {
      {Media("missing.ogv"), VFW_E_NOT_FOUND},
      {TestMediaDir(), VFW_E_NOT_FOUND},  // a folder is no medium
      {Media("undecodable.bin"), VFW_E_UNKNOWN_FILE_TYPE},
      {"FILE://" + Media("colours.ogv"), INET_E_UNKNOWN_PROTOCOL},
      {"RTSP://127.0.0.1/CLIP", INET_E_UNKNOWN_PROTOCOL},
      {"V4L2:///dev/video0", INET_E_UNKNOWN_PROTOCOL},
      {"fd://0", INET_E_UNKNOWN_PROTOCOL},
      {"HTTP://127.0.0.1:" + std::to_string(ClosedPort()) + "/CLIP.OGV", VFW_E_CANNOT_CONNECT},
  };
  for (const Case& c : cases) {
    // A graph takes one medium, so each case opens its locator on a graph of its own.
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    EXPECT_EQ(graph->RenderFile(c.locator.c_str(), nullptr), c.expected) << c.locator;
    CComPtr<IMediaControl> control;
    ASSERT_EQ(graph.QueryInterface(&control), S_OK);
    // A failed open leaves nothing to play, and Run says so instead of succeeding.
    EXPECT_EQ(control->Run(), VFW_E_WRONG_STATE) << c.locator;
  }
  // Nor can a graph that rendered nothing tell a duration.
  REFTIME duration = 0;
  // This is the fixture's own graph, on which the test never called RenderFile.
  EXPECT_TRUE(FAILED(m_position->get_Duration(&duration)));
}

// Takes every decoder of a kind out of the registry's choice for as long as it lives, as a
// machine without that decoder's package would be. Playbin keeps its list of candidates until
// the registry changes, so each demoted feature is taken out and put back in.
class DemotedDecoders {
 public:
  explicit DemotedDecoders(const char* caps) {
    GstCaps* wanted = gst_caps_from_string(caps);
    GList* decoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
    GList* taking = gst_element_factory_list_filter(decoders, wanted, GST_PAD_SINK, FALSE);
    for (GList* item = taking; item; item = item->next) {
      auto* feature = GST_PLUGIN_FEATURE(item->data);
      m_demoted.push_back({GST_PLUGIN_FEATURE(gst_object_ref(feature)), gst_plugin_feature_get_rank(feature)});
      Rank(feature, GST_RANK_NONE);
    }
    gst_plugin_feature_list_free(taking);
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(wanted);
  }
  ~DemotedDecoders() {
    for (const auto& [feature, rank] : m_demoted) {
      Rank(feature, rank);
      gst_object_unref(feature);
    }
  }
  DemotedDecoders(const DemotedDecoders&) = delete;
  DemotedDecoders& operator=(const DemotedDecoders&) = delete;

  size_t Count() const { return m_demoted.size(); }

 private:
  static void Rank(GstPluginFeature* feature, guint rank) {
    GstRegistry* registry = gst_registry_get();
    gst_object_ref(feature);
    gst_registry_remove_feature(registry, feature);
    gst_plugin_feature_set_rank(feature, rank);
    gst_registry_add_feature(registry, feature);
    gst_object_unref(feature);
  }

  std::vector<std::pair<GstPluginFeature*, guint>> m_demoted;
};

// A medium whose video no installed element decodes must not open as its sound alone.
TEST_F(GstGraphTest, AStreamWithoutItsDecoderFailsTheOpenNamingTheDecoder) {
  DemotedDecoders noTheora("video/x-theora");
  ASSERT_GT(noTheora.Count(), 0u);
  EXPECT_EQ(m_graph->RenderFile(Media("colours.ogv").c_str(), nullptr), VFW_E_UNSUPPORTED_STREAM);
  CComPtr<IMediaErrorDetail> words;
  ASSERT_EQ(m_graph.QueryInterface(&words), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(words->get_ErrorDetail(&text), S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_THAT(std::string(text), testing::HasSubstr("Theora"));
  SysFreeString(text);
  EXPECT_EQ(m_control->Run(), VFW_E_WRONG_STATE);
}

TEST_F(GstGraphTest, AServerThatNeverAnswersTimesOut) {
  SilentServer server;
  mediatest::SetOpenTimeoutMs(300);
  EXPECT_EQ(m_graph->RenderFile(server.Url().c_str(), nullptr), VFW_E_TIMEOUT);
}

TEST_F(GstGraphTest, CancellingTheOpeningThreadOrAbortingEndsTheOpen) {
  SilentServer server;
  // The opener assigns this only once RenderFile has returned. Finding E_ABORT in it shows that
  // TerminateThread ended the wait inside the open and let the call return, rather than stopping
  // the thread where it stood.
  HRESULT cancelled = S_OK;
  {
    coretest::TestThread opener([&] {
      cancelled = m_graph->RenderFile(server.Url().c_str(), nullptr);
      return 0;
    });
    // The opener must already be waiting for the server; cancelling sooner could come before the
    // open had begun.
    plat::WaitUntilParked(opener.Token());
    TerminateThread(opener.Handle(), 0);
  }
  EXPECT_EQ(cancelled, E_ABORT);

  // The first graph has had its open cancelled, so aborting is tried on a new one.
  CComPtr<IGraphBuilder> second;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&second)),
            S_OK);
  HRESULT aborted = S_OK;
  {
    coretest::TestThread opener([&] {
      aborted = second->RenderFile(server.Url().c_str(), nullptr);
      return 0;
    });
    plat::WaitUntilParked(opener.Token());
    // Called from this thread while the opener is still inside RenderFile on the same graph, so
    // Abort must not wait for that call to finish.
    EXPECT_EQ(second->Abort(), S_OK);
  }
  EXPECT_EQ(aborted, E_ABORT);
}

}  // namespace
