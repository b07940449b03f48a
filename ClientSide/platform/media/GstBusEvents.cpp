#include "platform/media/GstBusEvents.h"

#include <utility>

#include "platform/media/GstThreadCrossing.h"
#include "platform/media/MediaEvents.h"

namespace plat {

namespace {

// The HTTP source tells each answer it gets in an element message of this name.
bool IsSuccessfulAnswer(GstMessage* message) {
  const GstStructure* answer = gst_message_get_structure(message);
  if (!answer || !gst_structure_has_name(answer, "http-headers")) return false;
  guint status = 0;
  return gst_structure_get_uint(answer, "http-status-code", &status) && status >= 200 && status < 300;
}

}  // namespace

// | what the bus or the graph says                            | events raised                       |
// |-----------------------------------------------------------|-------------------------------------|
// | a network source is set up                                | EC_ANIMATION_STATE 1                |
// | its first successful HTTP answer                          | EC_ANIMATION_STATE 0                |
// |   the same after a reconnection                           | then EC_ASF_RECONNECTED             |
// | buffering starts (a level under 100 %)                    | EC_BUFFERING_DATA 1                 |
// |   while running after RenderFile: playback held           | then EC_CHANGE_STATE 1              |
// | buffering ends (100 %)                                    | EC_BUFFERING_DATA 0                 |
// |   with playback held: playback resumes                    | then EC_CHANGE_STATE 0              |
// | Run while buffering: playback held at once                | EC_CHANGE_STATE 1                   |
// | RenderFile done; the source cannot seek, or is live       | EC_SLIDER 0                         |
// | a pushed demuxer of a network stream ends a chain's        | EC_MPEG_CONNECTION 0                |
// |   streams while its input goes on, after RenderFile       |                                     |
// | the next chain's streams have then reached every sink     | EC_MPEG_CONNECTION 1                |
// | a network stream's next chain reached every sink, without | EC_MPEG_CONNECTION 0, then 1        |
// |   its demuxer having said the last one ended              |                                     |
// | a live stream's source fails while playing, without a     | none: reconnected, up to            |
// |   reason from its server                                  |   kReconnectAttempts times in a row |
// | any other error while playing, with a server's reason, or | EC_USERABORT hr, detail             |
// |   of a live stream's source (it cannot be heard again)    |                                     |
// | any other error while playing                             | EC_ERRORABORT hr                    |
// | anything after an error that ended playback               | none                                |
GstBusEvents::GstBusEvents(std::shared_ptr<GraphEventQueue> events, SourceKind source)
    : m_events(std::move(events)), m_source(source) {}

void GstBusEvents::Raise(LONG code, LONG_PTR param1, LONG_PTR param2) {
  m_events->Raise({code, param1, param2});
}

void GstBusEvents::OnRendered(bool seekable) {
  {
    MutexLock lock(m_mutex);
    m_rendered = true;
  }
  if (!seekable || m_source == SourceKind::LiveStream) Raise(EC_SLIDER, 0);
}

void GstBusEvents::OnSourceSetup() {
  if (m_source == SourceKind::LocalFile) return;
  {
    MutexLock lock(m_mutex);
    m_connecting = true;
  }
  Raise(EC_ANIMATION_STATE, 1);
}

void GstBusEvents::OnMessage(GstElement* pipeline, GstMessage* message) {
  // A failed pipeline's buffering and answers are no playback: it neither holds nor resumes.
  if (HasEnded()) return;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_BUFFERING: {
      gint percent = 100;
      gst_message_parse_buffering(message, &percent);
      bool started = false, ended = false, hold = false, resume = false;
      {
        MutexLock lock(m_mutex);
        if (percent < 100 && !m_buffering) {
          started = m_buffering = true;
          hold = m_rendered && m_running && !m_held;
          m_held = m_held || hold;
        } else if (percent >= 100 && m_buffering) {
          m_buffering = false;
          ended = true;
          resume = m_held;
          m_held = false;
        }
      }
      if (started) Raise(EC_BUFFERING_DATA, 1);
      if (hold) {
        Raise(EC_CHANGE_STATE, 1);
        Schedule(pipeline, Playback::Hold);
      }
      if (ended) Raise(EC_BUFFERING_DATA, 0);
      if (resume) {
        Raise(EC_CHANGE_STATE, 0);
        Schedule(pipeline, Playback::Resume);
      }
      break;
    }
    case GST_MESSAGE_ELEMENT: {
      if (!IsSuccessfulAnswer(message)) break;
      bool delivering, reconnected;
      {
        MutexLock lock(m_mutex);
        delivering = m_connecting;
        reconnected = m_connecting && m_reconnected;
        m_connecting = false;
        if (reconnected) {
          m_reconnected = false;
          m_attempts = 0;
        }
      }
      if (delivering) Raise(EC_ANIMATION_STATE, 0);
      if (reconnected) Raise(EC_ASF_RECONNECTED, 0);
      break;
    }
    case GST_MESSAGE_STREAM_START: {
      if (GST_MESSAGE_SRC(message) != GST_OBJECT(pipeline) || m_source == SourceKind::LocalFile) break;
      bool switched;
      {
        MutexLock lock(m_mutex);
        switched = ++m_streamStarts > 1;
      }
      bool announced = false;
      if (switched) {
        MutexLock lock(m_mutex);
        announced = std::exchange(m_switching, false);
      }
      // The next chain of the stream has reached every sink. A demuxer that did not say the last
      // one ended switched in place: its switch begins and ends as it is seen.
      if (switched && !announced) Raise(EC_MPEG_CONNECTION, 0);
      if (switched) Raise(EC_MPEG_CONNECTION, 1);
      break;
    }
    default:
      break;
  }
}

namespace {

// What a demuxer's callbacks reach the events through; they may outlive them.
using EventsReference = std::weak_ptr<GstBusEvents>;

void DeleteEventsReference(gpointer reference) {
  CrossGLibThreads();
  delete static_cast<EventsReference*>(reference);
}

void DeleteSignalReference(gpointer reference, GClosure*) { DeleteEventsReference(reference); }

gpointer CopyReference(gpointer reference) { return new EventsReference(*static_cast<EventsReference*>(reference)); }

}  // namespace

void GstBusEvents::WatchDemuxers(GstElement* playbin) {
  g_signal_connect_data(playbin, "element-setup", G_CALLBACK(&GstBusEvents::OnElementSetup),
                        new EventsReference(weak_from_this()), &DeleteSignalReference, GConnectFlags{});
}

void GstBusEvents::OnElementSetup(GstElement*, GstElement* element, gpointer reference) {
  CrossGLibThreads();
  if (!IsOfElementClass(element, "Demux")) return;
  if (GstPad* input = gst_element_get_static_pad(element, "sink")) {
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &GstBusEvents::OnDemuxerInput,
                      CopyReference(reference), &DeleteEventsReference);
    gst_object_unref(input);
  }
  g_signal_connect_data(element, "pad-added", G_CALLBACK(&GstBusEvents::OnDemuxerPadAdded), CopyReference(reference),
                        &DeleteSignalReference, GConnectFlags{});
}

void GstBusEvents::OnDemuxerPadAdded(GstElement*, GstPad* pad, gpointer reference) {
  CrossGLibThreads();
  if (GST_PAD_IS_SRC(pad))
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &GstBusEvents::OnDemuxerOutput,
                      CopyReference(reference), &DeleteEventsReference);
}

// Runs on the streaming thread before the demuxer sees the event: its input ending comes before
// the ends of stream it pushes for it.
GstPadProbeReturn GstBusEvents::OnDemuxerInput(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  CrossGLibThreads();
  const GstEventType type = GST_EVENT_TYPE(gst_pad_probe_info_get_event(info));
  if (type != GST_EVENT_EOS && type != GST_EVENT_FLUSH_STOP) return GST_PAD_PROBE_OK;
  if (const std::shared_ptr<GstBusEvents> events = static_cast<EventsReference*>(reference)->lock()) {
    MutexLock lock(events->m_mutex);
    events->m_inputEnded = type == GST_EVENT_EOS;
  }
  return GST_PAD_PROBE_OK;
}

// Runs on the demuxer's streaming thread before the end of stream goes downstream, and so before
// the decoding bin switches to the next chain's streams and they reach the sinks.
GstPadProbeReturn GstBusEvents::OnDemuxerOutput(GstPad* pad, GstPadProbeInfo* info, gpointer reference) {
  CrossGLibThreads();
  if (GST_EVENT_TYPE(gst_pad_probe_info_get_event(info)) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
  // A demuxer that pulls its input reaches the end of the file with no end of input to tell it
  // by; a chain switch there is seen when the next chain starts.
  GstElementPtr demuxer(gst_pad_get_parent_element(pad));
  GstPad* input = demuxer ? gst_element_get_static_pad(demuxer.get(), "sink") : nullptr;
  const bool pushed = input && GST_PAD_MODE(input) == GST_PAD_MODE_PUSH;
  if (input) gst_object_unref(input);
  if (!pushed) return GST_PAD_PROBE_OK;
  if (const std::shared_ptr<GstBusEvents> events = static_cast<EventsReference*>(reference)->lock())
    events->OnChainEnded();
  return GST_PAD_PROBE_OK;
}

void GstBusEvents::OnChainEnded() {
  bool begins;
  {
    MutexLock lock(m_mutex);
    begins = m_source != SourceKind::LocalFile && m_rendered && !m_inputEnded && !m_reconnecting && !m_closing &&
             !m_switching;
    m_switching = m_switching || begins;
  }
  if (begins) Raise(EC_MPEG_CONNECTION, 0);
}

bool GstBusEvents::OnPlayingError(GstElement* pipeline, HRESULT hr, LONG serverDetail, bool fromSource) {
  bool reconnect = false;
  {
    MutexLock lock(m_mutex);
    // The failing pipeline goes on posting what its other elements make of the failure.
    if (m_reconnecting) return true;
    if (m_ended) return false;
    if (m_source == SourceKind::LiveStream && fromSource && serverDetail == 0 &&
        m_attempts < kReconnectAttempts) {
      reconnect = m_reconnecting = true;
      ++m_attempts;
    }
    // Before the event goes out: the engine stops the graph once it has it.
    m_ended = !reconnect;
  }
  if (reconnect) {
    Schedule(pipeline, Playback::Reconnect);
    return true;
  }
  // A live stream whose server will not take the listener back has been cut off, and the user
  // is told why, as for a live stream that ends.
  if (serverDetail || (m_source == SourceKind::LiveStream && fromSource))
    Raise(EC_USERABORT, hr, serverDetail);
  else
    Raise(EC_ERRORABORT, hr);
  return false;
}

bool GstBusEvents::HoldsRun() {
  bool hold;
  {
    MutexLock lock(m_mutex);
    m_running = true;
    hold = m_buffering && !m_held;
    m_held = m_held || hold;
  }
  if (hold) Raise(EC_CHANGE_STATE, 1);
  MutexLock lock(m_mutex);
  return m_held;
}

void GstBusEvents::Close() {
  MutexLock performing(m_performing);
  m_closed = true;
  MutexLock lock(m_mutex);
  m_closing = true;
}

bool GstBusEvents::HasEnded() {
  MutexLock lock(m_mutex);
  return m_ended;
}

void GstBusEvents::OnStopped() {
  MutexLock lock(m_mutex);
  m_running = false;
  m_held = false;
}

namespace {

struct ScheduledCall {
  std::shared_ptr<GstBusEvents> events;
  int playback;
};

}  // namespace

void GstBusEvents::Schedule(GstElement* pipeline, Playback playback) {
  // The bus speaks on streaming threads, which must not change the pipeline's state themselves.
  auto* call = new ScheduledCall{shared_from_this(), static_cast<int>(playback)};
  CrossGLibThreads();
  gst_element_call_async(pipeline, &GstBusEvents::Perform, call, [](gpointer data) {
    CrossGLibThreads();
    delete static_cast<ScheduledCall*>(data);
  });
}

void GstBusEvents::Perform(GstElement* pipeline, gpointer data) {
  CrossGLibThreads();
  const auto& call = *static_cast<ScheduledCall*>(data);
  GstBusEvents& self = *call.events;
  MutexLock performing(self.m_performing);
  if (self.m_closed) return;
  switch (static_cast<Playback>(call.playback)) {
    case Playback::Hold: {
      bool held;
      {
        MutexLock lock(self.m_mutex);
        held = self.m_held;
      }
      if (held) gst_element_set_state(pipeline, GST_STATE_PAUSED);
      break;
    }
    case Playback::Resume: {
      bool resume;
      {
        MutexLock lock(self.m_mutex);
        resume = self.m_running && !self.m_held;
      }
      if (resume) gst_element_set_state(pipeline, GST_STATE_PLAYING);
      break;
    }
    case Playback::Reconnect: {
      // A new connection from the start: the stream's server sends a new listener what it needs
      // to begin decoding.
      gst_element_set_state(pipeline, GST_STATE_NULL);
      bool running;
      {
        MutexLock lock(self.m_mutex);
        self.m_reconnecting = false;
        self.m_reconnected = true;
        self.m_buffering = false;
        self.m_held = false;
        self.m_streamStarts = 0;
        self.m_switching = false;
        self.m_inputEnded = false;
        running = self.m_running;
      }
      gst_element_set_state(pipeline, running ? GST_STATE_PLAYING : GST_STATE_PAUSED);
      break;
    }
  }
}

}  // namespace plat
