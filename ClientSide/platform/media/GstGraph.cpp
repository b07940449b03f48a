#include "platform/media/GstGraph.h"

#include <string>

#include "platform/com/ClassTable.h"
#include "platform/core/Clock.h"
#include "platform/media/GstAudioOutput.h"
#include "platform/media/GstBusEvents.h"
#include "platform/media/GstCapsGuard.h"
#include "platform/media/GstDurationScan.h"
#include "platform/media/GstMissingElement.h"
#include "platform/media/GstPullMode.h"
#include "platform/media/GstThreadCrossing.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/MediaEvents.h"
#include "platform/media/MediaLocator.h"
#include "platform/media/GstSourceProxy.h"
#include "platform/media/MediaSettings.h"
#include "platform/media/PipelineReaper.h"
#include "platform/media/ServerVerification.h"

namespace plat {

namespace {

// playbin's flags: video, audio, software volume and deinterlacing.
constexpr guint kPlaybinFlags = 0x01 | 0x02 | 0x10 | 0x200;
// Subtitles: a medium's captions drawn into its frames by a text overlay before the renderer.
constexpr guint kPlaybinSubtitles = 0x04;
// Native video hands the decoded frames to the renderer's branch as they are; it converts and
// scales each one in a single pass to the size its window shows. The text overlay needs playbin's
// own converters in front of it, which pass every frame through untouched that needs no change.
constexpr guint kPlaybinNativeVideo = 0x40;

// The static local runs the initialisation once, even when several threads arrive together, and
// its result stays for the life of the process: after a failure each later call returns false
// without trying again.
bool GstReady() {
  static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
  return ready;
}

// GStreamer counts time in nanoseconds: 1500000000 becomes 1.5.
double Seconds(gint64 nanoseconds) { return static_cast<double>(nanoseconds) / GST_SECOND; }

// Its constructor runs while the program's globals are initialised and only registers the factory;
// GStreamer itself is started by the first request for a graph.
struct Registrar {
  Registrar() {
    RegisterBuiltinClass(CLSID_FilterGraph, [](REFIID riid, void** ppv) -> HRESULT {
      if (!GstReady()) {
        *ppv = nullptr;
        return E_FAIL;
      }
      return CreateComInstance<GstGraph>(riid, ppv);
    });
  }
};
const Registrar g_registrar;

}  // namespace

// The meeting point between the graph and callbacks that may outlive it. Each callback
// registration owns a share, so the mutex stays valid after the graph is destroyed. A callback
// keeps the mutex locked for as long as it uses the graph, which is what lets the destructor wait
// for it.
struct GstGraph::Link {
  std::mutex mutex;
  GstGraph* graph = nullptr;  // guarded by mutex; null once the graph is going
};

// GLib carries a single raw pointer, so the shared pointer itself is put on the heap. Each
// reference belongs to one registration and is freed by that registration's destroy notification.
gpointer GstGraph::NewLinkReference(const std::shared_ptr<Link>& link) {
  auto* reference = new std::shared_ptr<Link>(link);
  CrossGLibThreads();
  return reference;
}

void GstGraph::DeleteLinkReference(gpointer reference) {
  CrossGLibThreads();
  delete static_cast<std::shared_ptr<Link>*>(reference);
}

GstGraph::GstGraph()
    : m_events(std::make_shared<GraphEventQueue>()), m_video(m_events), m_link(std::make_shared<Link>()) {
  m_link->graph = this;
}

// The order matters: Close first, so that no scheduled hold, resume or reconnection changes the
// pipeline while it is torn down, then the teardown, then the link. m_mutex is released before the
// link is locked, because a callback that holds the link may be waiting for m_mutex.
GstGraph::~GstGraph() {
  GstElementPtr pipeline;
  std::shared_ptr<GstBusEvents> bus;
  {
    std::lock_guard lock(m_mutex);
    pipeline = std::move(m_pipeline);
    bus = m_bus;
  }
  if (bus) bus->Close();
  ReapPipeline(std::move(pipeline));
  // Waits for a callback under way on another thread; later ones find no graph.
  CrossGLibThreads();
  std::lock_guard lock(m_link->mutex);
  m_link->graph = nullptr;
}

GstBusSyncReply GstGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer reference) {
  CrossGLibThreads();
  Link& link = **static_cast<std::shared_ptr<Link>*>(reference);
  std::lock_guard lock(link.mutex);
  if (link.graph) link.graph->HandleBusMessage(message);
  // Nobody pops this bus: every message is handled here and dropped, redirects included. A
  // handler that drops a message owns it; each one holds its source element, so a message kept
  // would keep its whole pipeline, with its sockets and buffers, alive after the reaper.
  gst_message_unref(message);
  return GST_BUS_DROP;
}

void GstGraph::HandleBusMessage(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE: {
      std::lock_guard lock(m_mutex);
      if (m_pipeline && GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline.get())) ++m_prerolls;
      m_changed.NotifyAll();
      break;
    }
    case GST_MESSAGE_ERROR: {
      GError* raw = nullptr;
      gst_message_parse_error(message, &raw, nullptr);
      GErrorPtr error(raw);
      const GstStructure* details = nullptr;
      gst_message_parse_error_details(message, &details);
      const LONG serverDetail = ServerDetailFromGstError(error.get(), details);
      bool playing;
      bool fromSource;
      HRESULT hr;
      GstElementPtr pipeline;
      std::shared_ptr<GstBusEvents> bus;
      {
        std::lock_guard lock(m_mutex);
        fromSource = GST_MESSAGE_SRC(message) == m_sourceElement;
        hr = HResultFromGstError(error.get(), m_source,
                                 fromSource ? ErrorOrigin::SourceElement : ErrorOrigin::Downstream);
        // The element that knows why posts its error on its own thread, while the bins above it
        // post a general one from theirs; the specific one wins whichever comes first.
        if (m_failure == S_OK || (m_failure == VFW_E_CANNOT_RENDER && hr != VFW_E_CANNOT_RENDER)) {
          m_failure = hr;
          m_serverError = serverDetail;
          // The HTTP source says only that it stopped; a certificate it refused is the reason.
          std::optional<std::string> refused =
              fromSource ? ServerVerificationFailure(m_serverVerification.get(), m_sourceLocator) : std::nullopt;
          if (refused) m_failureDetail = std::move(*refused);
        }
        playing = m_rendered;
        pipeline = RefElement(m_pipeline.get());
        bus = m_bus;
        m_changed.NotifyAll();
      }
      // An error while opening is RenderFile's answer; afterwards it ends playback, unless the
      // graph reconnects a live stream.
      if (playing && pipeline && bus) bus->OnPlayingError(pipeline.get(), hr, serverDetail, fromSource);
      break;
    }
    case GST_MESSAGE_EOS: {
      bool playing;
      std::shared_ptr<GstBusEvents> bus;
      {
        std::lock_guard lock(m_mutex);
        playing = m_rendered;
        bus = m_bus;
      }
      // A source that fails ends its stream after its error: that end is no completion.
      if (playing && !(bus && bus->HasEnded())) m_events->Raise({EC_COMPLETE, S_OK, 0});
      break;
    }
    case GST_MESSAGE_ELEMENT:
      NoteMissingElement(message);
      [[fallthrough]];
    default: {
      GstElementPtr pipeline;
      std::shared_ptr<GstBusEvents> bus;
      {
        std::lock_guard lock(m_mutex);
        pipeline = RefElement(m_pipeline.get());
        bus = m_bus;
      }
      if (pipeline && bus) bus->OnMessage(pipeline.get(), message);
      break;
    }
  }
}

void GstGraph::NoteMissingElement(GstMessage* message) {
  std::optional<std::string> missing = MissingElementThatFailsOpen(message);
  // Once the medium plays, a stream that turns up later without its element is left out.
  if (missing) FailOpenUnsupported(std::move(*missing));
}

bool GstGraph::FailOpenUnsupported(std::string detail) {
  std::lock_guard lock(m_mutex);
  if (m_rendered || m_failure != S_OK) return false;
  m_failure = VFW_E_UNSUPPORTED_STREAM;
  m_serverError = 0;
  m_failureDetail = std::move(detail);
  m_changed.NotifyAll();
  return true;
}

void GstGraph::RefuseCaps(const std::string& reason) {
  if (FailOpenUnsupported(reason)) return;
  bool playing;
  {
    std::lock_guard lock(m_mutex);
    playing = m_rendered;
  }
  // A stream that a chained medium starts while it plays is as dangerous as one at the start.
  if (playing) m_events->Raise({EC_ERRORABORT, VFW_E_UNSUPPORTED_STREAM, 0});
}

void GstGraph::OnSourceSetup(GstElement*, GstElement* source, gpointer reference) {
  CrossGLibThreads();
  Link& link = **static_cast<std::shared_ptr<Link>*>(reference);
  std::lock_guard linked(link.mutex);
  if (link.graph) link.graph->SetUpSource(source);
}

void GstGraph::SetUpSource(GstElement* source) {
  // Only HTTP(S) and local files may be read, whatever a medium or a playlist inside it points
  // to: any other source stays locked in its initial state, and the medium fails to open.
  GCharPtr uri(GST_IS_URI_HANDLER(source) ? gst_uri_handler_get_uri(GST_URI_HANDLER(source)) : nullptr);
  const bool allowed = uri && IsAllowedSourceUri(uri.get());
  if (!allowed) gst_element_set_locked_state(source, TRUE);
  std::shared_ptr<GstBusEvents> bus;
  bool playing;
  bool network;
  {
    std::lock_guard lock(m_mutex);
    m_sourceElement = source;
    network = m_source != SourceKind::LocalFile;
    if (!allowed && m_failure == S_OK) m_failure = INET_E_UNKNOWN_PROTOCOL;
    playing = m_rendered;
    bus = m_bus;
    m_changed.NotifyAll();
  }
  if (!allowed && playing) m_events->Raise({EC_ERRORABORT, INET_E_UNKNOWN_PROTOCOL, 0});
  if (allowed && network) {
    OfferPullModeWhenRandomAccess(source);
    UseChosenProxy(source, uri.get());
    TlsDatabasePtr verification = SetUpServerVerification(source);
    std::lock_guard lock(m_mutex);
    m_serverVerification = std::move(verification);
    m_sourceLocator = uri.get();
  }
  if (allowed && bus) bus->OnSourceSetup();
}

GstElementPtr GstGraph::Pipeline() {
  std::lock_guard lock(m_mutex);
  return RefElement(m_pipeline.get());
}

GstElementPtr GstGraph::BuildPipeline(const std::string& uri, std::shared_ptr<GstAudioOutput>& audio,
                                      HRESULT& hr) {
  GstElement* made = gst_element_factory_make("playbin", nullptr);
  if (!made) {
    hr = VFW_E_CANNOT_RENDER;
    return nullptr;
  }
  GstElementPtr playbin(GST_ELEMENT(gst_object_ref_sink(made)));
  GstElement* videoSink = m_video.MakeSink();
  audio = GstAudioOutput::Create();
  if (!videoSink || !audio) {
    if (videoSink) gst_object_unref(gst_object_ref_sink(videoSink));
    hr = VFW_E_CANNOT_RENDER;
    return nullptr;
  }
  // playbin takes the video sink's floating reference and a reference of its own to the bin.
  const guint flags = kPlaybinFlags | (SubtitlesShown() ? kPlaybinSubtitles : kPlaybinNativeVideo);
  g_object_set(playbin.get(), "uri", uri.c_str(), "flags", flags, "video-sink", videoSink,
               "audio-sink", audio->Bin().get(), nullptr);
  audio->WatchDecoders(playbin.get());
  GuardDecoderCaps(playbin.get(), [link = m_link](const std::string& reason) {
    std::lock_guard linked(link->mutex);
    if (link->graph) link->graph->RefuseCaps(reason);
  });
  hr = S_OK;
  return playbin;
}

// Waits until a preroll later than `generation` completes: with 2 passed in, the wait ends when
// m_prerolls reaches 3. If several outcomes are true on waking, an abort wins over a failure, and
// a failure over a finished preroll or a timeout.
HRESULT GstGraph::WaitForPreroll(uint64_t generation, DWORD timeoutMs) {
  std::unique_lock lock(m_mutex);
  const WaitOutcome outcome = BlockUntil(lock, m_changed, DeadlineAfter(timeoutMs), [&] {
    return m_prerolls > generation || m_failure != S_OK || m_aborted;
  });
  if (outcome == WaitOutcome::Cancelled || m_aborted) return E_ABORT;
  if (m_failure != S_OK) return m_failure;
  return outcome == WaitOutcome::TimedOut ? VFW_E_TIMEOUT : S_OK;
}

HRESULT GstGraph::RenderFile(LPCOLESTR file, LPCOLESTR playList) {
  if (!file) return E_POINTER;
  if (playList) return E_INVALIDARG;
  {
    std::lock_guard lock(m_mutex);
    if (m_pipeline || m_aborted) return E_UNEXPECTED;
  }
  std::string uri;
  SourceKind kind = SourceKind::LocalFile;
  HRESULT hr = UriFromLocator(file, uri, kind);
  if (FAILED(hr)) return hr;
  std::shared_ptr<GstAudioOutput> audio;
  GstElementPtr pipeline = BuildPipeline(uri, audio, hr);
  if (!pipeline) return hr;

  GstBusPtr bus(gst_element_get_bus(pipeline.get()));
  gst_bus_set_sync_handler(bus.get(), &GstGraph::OnBusMessage, NewLinkReference(m_link), &DeleteLinkReference);
  g_signal_connect_data(pipeline.get(), "source-setup", G_CALLBACK(&GstGraph::OnSourceSetup),
                        NewLinkReference(m_link), [](gpointer reference, GClosure*) { DeleteLinkReference(reference); },
                        GConnectFlags{});
  auto sourceEvents = std::make_shared<GstBusEvents>(m_events, kind);
  sourceEvents->WatchDemuxers(pipeline.get());
  uint64_t generation;
  {
    std::lock_guard lock(m_mutex);
    if (m_pipeline || m_aborted) return E_UNEXPECTED;
    m_pipeline = RefElement(pipeline.get());
    m_audio = std::move(audio);
    m_bus = sourceEvents;
    m_source = kind;
    m_failure = S_OK;
    m_serverError = 0;
    m_failureDetail.clear();
    generation = m_prerolls;
  }
  switch (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED)) {
    case GST_STATE_CHANGE_FAILURE: {
      std::lock_guard lock(m_mutex);
      hr = m_aborted ? E_ABORT : m_failure != S_OK ? m_failure : VFW_E_CANNOT_RENDER;
      break;
    }
    case GST_STATE_CHANGE_ASYNC:
      hr = WaitForPreroll(generation, OpenTimeoutMs());
      break;
    default:  // prerolled at once, or a live source that does not preroll
      hr = S_OK;
      break;
  }
  if (FAILED(hr)) {
    // A cancelled or aborted open leaves the teardown to whoever releases the graph, so a
    // cancelled thread never waits on GStreamer; a failed one stops its streaming threads now.
    if (hr != E_ABORT) gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return hr;
  }
  gint64 duration = -1;
  if (kind != SourceKind::LiveStream && !gst_element_query_duration(pipeline.get(), GST_FORMAT_TIME, &duration))
    MeasureDuration(pipeline.get(), uri, kind);
  {
    std::lock_guard lock(m_mutex);
    m_rendered = true;
    m_transport = Transport::Stopped;
  }
  GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
  gboolean seekable = FALSE;
  if (gst_element_query(pipeline.get(), query))
    gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
  gst_query_unref(query);
  sourceEvents->OnRendered(seekable);
  return S_OK;
}

void GstGraph::MeasureDuration(GstElement* pipeline, const std::string& uri, SourceKind kind) {
  auto scan = std::make_shared<GstDurationScan>();
  {
    std::lock_guard lock(m_mutex);
    if (m_aborted) return;
    m_scan = scan;
  }
  const double measured = scan->Measure(pipeline, uri, kind);
  std::lock_guard lock(m_mutex);
  m_scan = nullptr;
  m_measuredDuration = measured;
}

HRESULT GstGraph::Abort() {
  GstElementPtr pipeline;
  std::shared_ptr<GstBusEvents> bus;
  std::shared_ptr<GstDurationScan> scan;
  {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    pipeline = RefElement(m_pipeline.get());
    bus = m_bus;
    scan = m_scan;
    m_changed.NotifyAll();
  }
  if (scan) scan->Cancel();
  if (bus) bus->Close();
  ReapPipeline(std::move(pipeline));
  return S_OK;
}

HRESULT GstGraph::ChangeTransport(GstState target, Transport transport) {
  GstElementPtr pipeline;
  std::shared_ptr<GstBusEvents> bus;
  {
    std::lock_guard lock(m_mutex);
    if (!m_rendered || m_aborted) return VFW_E_WRONG_STATE;
    pipeline = RefElement(m_pipeline.get());
    m_transport = transport;
    bus = m_bus;
  }
  // While the source buffers, running waits paused for it.
  if (transport != Transport::Running)
    bus->OnStopped();
  else if (bus->HoldsRun())
    return S_FALSE;
  // Playback that an error ended has nothing left to stop, and a pipeline whose source failed
  // cannot be taken back to PAUSED (a network source would only try its server once more).
  if (transport == Transport::Stopped && bus->HasEnded()) return S_OK;
  switch (gst_element_set_state(pipeline.get(), target)) {
    case GST_STATE_CHANGE_FAILURE:
      return E_FAIL;
    case GST_STATE_CHANGE_ASYNC:
      return S_FALSE;  // under way; GetState waits for it
    default:
      return S_OK;
  }
}

// S_FALSE counts as success, so the window is shown even while buffering still holds playback.
HRESULT GstGraph::Run() {
  const HRESULT hr = ChangeTransport(GST_STATE_PLAYING, Transport::Running);
  if (SUCCEEDED(hr)) m_video.AutoShow();
  return hr;
}

HRESULT GstGraph::Pause() {
  const HRESULT hr = ChangeTransport(GST_STATE_PAUSED, Transport::Paused);
  if (SUCCEEDED(hr)) m_video.AutoShow();
  return hr;
}

// Stopping only pauses the pipeline, so it stays prerolled and can still be sought and asked for
// its position; the position is not reset.
HRESULT GstGraph::Stop() { return ChangeTransport(GST_STATE_PAUSED, Transport::Stopped); }
HRESULT GstGraph::StopWhenReady() { return ChangeTransport(GST_STATE_PAUSED, Transport::Stopped); }

HRESULT GstGraph::GetState(LONG msTimeout, OAFilterState* state) {
  if (!state) return E_POINTER;
  GstElementPtr pipeline = Pipeline();
  if (!pipeline) {
    *state = State_Stopped;
    return S_OK;
  }
  // A LONG of -1 becomes INFINITE as a DWORD and waits without limit; 250 becomes 250000000
  // nanoseconds.
  const GstClockTime timeout = static_cast<DWORD>(msTimeout) == INFINITE
                                   ? GST_CLOCK_TIME_NONE
                                   : static_cast<GstClockTime>(msTimeout) * GST_MSECOND;
  GstState current = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  const GstStateChangeReturn result = gst_element_get_state(pipeline.get(), &current, &pending, timeout);
  if (result == GST_STATE_CHANGE_FAILURE) return E_FAIL;
  // During a change the target is reported: going from paused to playing gives State_Running
  // together with VFW_S_STATE_INTERMEDIATE.
  const GstState shown = result == GST_STATE_CHANGE_ASYNC && pending != GST_STATE_VOID_PENDING ? pending : current;
  Transport transport;
  {
    // A paused pipeline may mean Paused, Stopped or a Run held by buffering. Only Stopped is
    // reported as State_Stopped; a held Run shows as State_Paused.
    std::lock_guard lock(m_mutex);
    transport = m_transport;
  }
  if (shown == GST_STATE_PLAYING)
    *state = State_Running;
  else if (shown == GST_STATE_PAUSED)
    *state = transport == Transport::Stopped ? State_Stopped : State_Paused;
  else
    *state = State_Stopped;
  return result == GST_STATE_CHANGE_ASYNC ? VFW_S_STATE_INTERMEDIATE : S_OK;
}

// The three outputs are written only when an event was taken; on a timeout or other failure they
// keep their values.
HRESULT GstGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
  if (!eventCode || !param1 || !param2) return E_POINTER;
  GraphEvent event;
  const HRESULT hr = m_events->Take(event, static_cast<DWORD>(msTimeout));
  if (FAILED(hr)) return hr;
  *eventCode = event.code;
  *param1 = event.param1;
  *param2 = event.param2;
  return S_OK;
}

// The parameters of this graph's events are plain values: nothing is held for them.
HRESULT GstGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT GstGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) {
  m_events->SetNotifyWindow(WindowFromOaHwnd(window), static_cast<UINT>(message), instanceData);
  return S_OK;
}

HRESULT GstGraph::get_Duration(REFTIME* length) {
  if (!length) return E_POINTER;
  {
    // What the open measured stands for the medium's life: the parser's own estimate, once it
    // plays, is only as good as the frames it has seen.
    std::lock_guard lock(m_mutex);
    if (m_measuredDuration > 0) {
      *length = m_measuredDuration;
      return S_OK;
    }
  }
  GstElementPtr pipeline = Pipeline();
  gint64 duration = -1;
  if (!pipeline || !gst_element_query_duration(pipeline.get(), GST_FORMAT_TIME, &duration) || duration < 0)
    return E_FAIL;
  *length = Seconds(duration);
  return S_OK;
}

HRESULT GstGraph::get_CurrentPosition(REFTIME* time) {
  if (!time) return E_POINTER;
  GstElementPtr pipeline = Pipeline();
  gint64 position = -1;
  if (!pipeline || !gst_element_query_position(pipeline.get(), GST_FORMAT_TIME, &position) || position < 0)
    return E_FAIL;
  *time = Seconds(position);
  return S_OK;
}

HRESULT GstGraph::put_CurrentPosition(REFTIME time) {
  // Written as a negation so that NaN, for which every comparison is false, is refused along with
  // negative times.
  if (!(time >= 0)) return E_INVALIDARG;
  GstElementPtr pipeline;
  uint64_t generation;
  {
    std::lock_guard lock(m_mutex);
    if (!m_rendered || m_aborted) return VFW_E_WRONG_STATE;
    pipeline = RefElement(m_pipeline.get());
    // Forgets an error left from earlier playback, which would otherwise end the wait below
    // immediately.
    m_failure = S_OK;
    generation = m_prerolls;
  }
  // 2.5 seconds becomes 2500000000. The flushing seek makes the sinks preroll again, which raises
  // m_prerolls past `generation`; the accurate flag asks for the exact time rather than a nearby
  // keyframe.
  const auto target = static_cast<gint64>(time * GST_SECOND);
  if (!gst_element_seek_simple(pipeline.get(), GST_FORMAT_TIME,
                               static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), target))
    return E_FAIL;
  return WaitForPreroll(generation, OpenTimeoutMs());
}

}  // namespace plat
