#pragma once
// The filter graph on GStreamer: RenderFile builds a playbin for a local file or an HTTP(S) URL
// and prerolls it to PAUSED on the calling thread; the transport, position, audio and event
// interfaces drive and watch that pipeline (the audio branch is a GstAudioOutput, the source's
// events come from GstBusEvents). Owned by its reference count; any thread may call it. Streaming
// threads never call out of the graph: bus messages become queued events and posted messages.
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/core/Condition.h"
#include "platform/media/GraphBuilder.h"
#include "platform/media/GraphEventQueue.h"
#include "platform/media/GstErrorMap.h"
#include "platform/media/GstHandles.h"
#include "platform/media/MediaControl.h"
#include "platform/media/MediaErrorDetail.h"
#include "platform/media/MediaServerError.h"
#include "platform/media/Renderers.h"
#include "platform/media/ServerVerification.h"
#include "platform/media/VideoRenderer.h"

namespace plat {

class GstAudioOutput;
class GstBusEvents;
class GstDurationScan;

class GstGraph
    : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaPosition, IBasicAudio,
                       IBasicVideo, IVideoWindow, IMediaServerError, IMediaErrorDetail> {
 public:
  GstGraph();
  ~GstGraph() override;

  // "MPEG Audio Decoder" while the rendered medium's audio is MPEG audio; no other filter is
  // offered by name.
  HRESULT STDMETHODCALLTYPE FindFilterByName(LPCOLESTR name, IBaseFilter** filter) override;
  // E_UNEXPECTED when the graph already rendered a medium; E_ABORT when Abort or the calling
  // thread's cancellation ended the wait; VFW_E_TIMEOUT after Settings\OpenTimeoutMs.
  HRESULT STDMETHODCALLTYPE RenderFile(LPCOLESTR file, LPCOLESTR playList) override;
  HRESULT STDMETHODCALLTYPE Abort() override;

  HRESULT STDMETHODCALLTYPE Run() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  // Stop and StopWhenReady both keep the pipeline prerolled in PAUSED where it is, so the
  // picture stays; GetState then answers State_Stopped.
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE GetState(LONG msTimeout, OAFilterState* state) override;
  HRESULT STDMETHODCALLTYPE StopWhenReady() override;

  HRESULT STDMETHODCALLTYPE GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2,
                                     LONG msTimeout) override;
  HRESULT STDMETHODCALLTYPE FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;
  HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;

  // The pipeline's duration, or what RenderFile measured of a bounded medium whose pipeline
  // could not tell it after the preroll (see GstDurationScan).
  HRESULT STDMETHODCALLTYPE get_Duration(REFTIME* length) override;
  // An accurate flushing seek that returns once the frame at the new position has prerolled.
  HRESULT STDMETHODCALLTYPE put_CurrentPosition(REFTIME time) override;
  HRESULT STDMETHODCALLTYPE get_CurrentPosition(REFTIME* time) override;

  // E_NOTIMPL until a medium with audio has rendered: no renderer takes the call.
  HRESULT STDMETHODCALLTYPE put_Volume(LONG volume) override;
  HRESULT STDMETHODCALLTYPE put_Balance(LONG balance) override;

  HRESULT STDMETHODCALLTYPE get_ServerError(LONG* detail) override;
  // What an open that failed with VFW_E_UNSUPPORTED_STREAM lacks: a missing element or sane caps.
  HRESULT STDMETHODCALLTYPE get_ErrorDetail(BSTR* text) override;

  // The video renderer answers these; see VideoRenderer.h.
  HRESULT STDMETHODCALLTYPE get_VideoWidth(LONG* width) override { return m_video.get_VideoWidth(width); }
  HRESULT STDMETHODCALLTYPE get_VideoHeight(LONG* height) override { return m_video.get_VideoHeight(height); }
  HRESULT STDMETHODCALLTYPE GetCurrentImage(LONG* size, LONG* image) override { return m_video.GetCurrentImage(size, image); }
  HRESULT STDMETHODCALLTYPE put_Visible(LONG visible) override { return m_video.put_Visible(visible); }
  HRESULT STDMETHODCALLTYPE put_WindowStyle(LONG style) override { return m_video.put_WindowStyle(style); }
  HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND drain) override { return m_video.put_MessageDrain(drain); }
  HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) override { return m_video.put_Owner(owner); }
  HRESULT STDMETHODCALLTYPE put_Left(LONG left) override { return m_video.put_Left(left); }
  HRESULT STDMETHODCALLTYPE put_Top(LONG top) override { return m_video.put_Top(top); }
  HRESULT STDMETHODCALLTYPE put_Width(LONG width) override { return m_video.put_Width(width); }
  HRESULT STDMETHODCALLTYPE put_Height(LONG height) override { return m_video.put_Height(height); }
  HRESULT STDMETHODCALLTYPE put_FullScreenMode(LONG on) override { return m_video.put_FullScreenMode(on); }
  HRESULT STDMETHODCALLTYPE get_FullScreenMode(LONG* on) override { return m_video.get_FullScreenMode(on); }

 private:
  enum class Transport { Paused, Running, Stopped };

  static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer reference);
  static void OnSourceSetup(GstElement* playbin, GstElement* source, gpointer reference);
  void HandleBusMessage(GstMessage* message);
  // While opening: a stream no installed element handles fails the open, naming the element.
  void NoteMissingElement(GstMessage* message);
  // Fails the open under way as a medium of an unsupported format, with the user's details;
  // false once it has prerolled or failed already.
  bool FailOpenUnsupported(std::string detail);
  // A stream whose caps no decoder may see (GstCapsGuard): the open fails, or playback ends.
  void RefuseCaps(const std::string& reason);
  void SetUpSource(GstElement* source);
  // The pipeline, with a reference of the caller's own; empty before RenderFile.
  GstElementPtr Pipeline();
  GstElementPtr BuildPipeline(const std::string& uri, std::shared_ptr<GstAudioOutput>& audio, HRESULT& hr);
  // Waits until the pipeline has prerolled since `generation`, failed, or the wait is ended.
  HRESULT WaitForPreroll(uint64_t generation, DWORD timeoutMs);
  HRESULT ChangeTransport(GstState target, Transport transport);
  // On RenderFile's thread, after the preroll; Abort ends it.
  void MeasureDuration(GstElement* pipeline, const std::string& uri, SourceKind kind);
  // The audio output of a rendered medium that has audio, else null.
  std::shared_ptr<GstAudioOutput> RenderedAudio();

  const std::shared_ptr<GraphEventQueue> m_events;
  // Its windows belong to the thread that made the graph.
  VideoRenderer m_video;
  // What GStreamer's callbacks reach the graph through. GStreamer keeps its own references and
  // may still be inside a callback when the pipeline is down, so the graph leaves the link
  // (under the link's lock) before it goes, and a late callback finds nobody there.
  struct Link;
  static gpointer NewLinkReference(const std::shared_ptr<Link>& link);
  static void DeleteLinkReference(gpointer reference);
  const std::shared_ptr<Link> m_link;

  std::mutex m_mutex;
  Condition m_changed;
  // --- The following fields are guarded by m_mutex. GStreamer is never called with it held:
  // the bus handler takes it on streaming threads.
  GstElementPtr m_pipeline;
  std::shared_ptr<GstAudioOutput> m_audio;  // the pipeline's audio branch
  std::shared_ptr<GstBusEvents> m_bus;      // the pipeline's events about its source
  SourceKind m_source = SourceKind::LocalFile;
  // The pipeline's source element, compared with the senders of errors and never dereferenced;
  // the pipeline keeps it alive.
  const void* m_sourceElement = nullptr;
  bool m_rendered = false;     // RenderFile has prerolled the medium
  bool m_aborted = false;
  uint64_t m_prerolls = 0;     // ASYNC_DONE messages of the pipeline so far
  HRESULT m_failure = S_OK;    // the first error since the last preroll wait began
  LONG m_serverError = 0;      // the server's reason behind the last m_failure
  std::string m_failureDetail; // what the last m_failure lacks, in the user's words; may be empty
  TlsDatabasePtr m_serverVerification;  // what the network source verifies servers with
  std::string m_sourceLocator;          // the network source's URI, for the user's details
  Transport m_transport = Transport::Stopped;
  std::shared_ptr<GstDurationScan> m_scan;  // the measurement under way in RenderFile
  double m_measuredDuration = -1;           // seconds; -1 when none was measured
};

}  // namespace plat
