#pragma once
// What the pipeline's bus says about its source, as the graph's events: buffering and the hold
// of playback while it lasts, a network source connecting and delivering, the end of seeking, a
// dropped live stream reconnected, a chained stream switching, and errors while playing. It also
// decides what playback must do about them; the graph's calls and GStreamer's threads both call
// in, and m_mutex guards its state. Owned by its graph; the async calls it schedules share it.
#include <memory>
#include <mutex>

#include "platform/core/ThreadSafety.h"
#include "platform/core/Types.h"
#include "platform/media/GraphEventQueue.h"
#include "platform/media/GstHandles.h"
#include "platform/media/SourceKind.h"

namespace plat {

class GstBusEvents : public std::enable_shared_from_this<GstBusEvents> {
 public:
  // A live stream that drops is reconnected this many times in a row before playback ends.
  static constexpr int kReconnectAttempts = 3;

  // Made with std::make_shared: the calls it schedules on GStreamer's thread pool share it.
  GstBusEvents(std::shared_ptr<GraphEventQueue> events, SourceKind source);

  // RenderFile has prerolled the medium: from now on buffering holds playback, and a source that
  // cannot seek says so.
  void OnRendered(bool seekable);
  // The source element is set up: a network source starts connecting.
  void OnSourceSetup();
  // Watches the demuxers playbin makes from now on: one that is pushed to and ends its streams
  // while its input goes on has reached the end of a chain. Call before the pipeline starts.
  void WatchDemuxers(GstElement* playbin);
  // Buffering, delivery, stream starts; called from the bus handler on any thread. Schedules
  // the hold, the resumption or a reconnection on the pipeline when one is due.
  void OnMessage(GstElement* pipeline, GstMessage* message);
  // An error of the pipeline after RenderFile: true when the graph reconnects the live stream
  // instead (fromSource: the source element posted it); else the error ends playback, raised as
  // EC_USERABORT with the server's detail when there is one, otherwise EC_ERRORABORT.
  bool OnPlayingError(GstElement* pipeline, HRESULT hr, LONG serverDetail, bool fromSource);

  // Run was asked for: true when buffering holds playback (the pipeline stays paused; the hold
  // is raised and its end resumes playback).
  bool HoldsRun();
  // An error has ended playback: the pipeline's streaming is over and it is not reconnected.
  bool HasEnded();
  // Pause or Stop was asked for: a hold under way ends without resuming.
  void OnStopped();
  // The graph is going or aborted: no scheduled call touches the pipeline after this returns.
  void Close();

 private:
  enum class Playback { Hold, Resume, Reconnect };

  void Schedule(GstElement* pipeline, Playback playback);
  static void Perform(GstElement* pipeline, gpointer call);
  void Raise(LONG code, LONG_PTR param1, LONG_PTR param2 = 0);
  static void OnElementSetup(GstElement* playbin, GstElement* element, gpointer reference);
  static void OnDemuxerPadAdded(GstElement* demuxer, GstPad* pad, gpointer reference);
  static GstPadProbeReturn OnDemuxerInput(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  static GstPadProbeReturn OnDemuxerOutput(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  void OnChainEnded();

  const std::shared_ptr<GraphEventQueue> m_events;
  const SourceKind m_source;

  // Held while a scheduled call changes the pipeline's state, so Close can wait for it.
  Mutex m_performing;
  bool m_closed GUARDED_BY(m_performing) = false;

  Mutex m_mutex;
  // --- The following fields are guarded by m_mutex. GStreamer is never called with it held.
  bool m_rendered GUARDED_BY(m_mutex) = false;
  bool m_running GUARDED_BY(m_mutex) = false;  // the transport is Running
  bool m_buffering GUARDED_BY(m_mutex) = false;
  bool m_held GUARDED_BY(m_mutex) = false;  // playback is paused until buffering ends
  bool m_connecting GUARDED_BY(m_mutex) = false;  // a network source is set up and has not delivered yet
  bool m_reconnecting GUARDED_BY(m_mutex) = false;  // a reconnection is scheduled or under way
  bool m_reconnected GUARDED_BY(m_mutex) = false;  // the next delivery is the reconnected stream's
  int m_attempts GUARDED_BY(m_mutex) = 0;  // reconnections since the stream last delivered
  int m_streamStarts GUARDED_BY(m_mutex) = 0;  // streams started since the pipeline last started
  bool m_switching GUARDED_BY(m_mutex) = false;  // a chain has ended and the next one has not reached the sinks
  bool m_closing GUARDED_BY(m_mutex) = false;  // Close was called: the pipeline's teardown is no chain's end
  bool m_inputEnded GUARDED_BY(m_mutex) = false;  // a demuxer's input has ended: what it ends now is the stream
  bool m_ended GUARDED_BY(m_mutex) = false;  // an error ended playback; what the pipeline posts after it is its echo
};

}  // namespace plat
