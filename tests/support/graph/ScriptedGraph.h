#pragma once
// The filter graph that tests put behind CLSID_FilterGraph (see ScopedScriptedGraph.h): every
// interface call is logged and answered by its GraphScript, and events, raised by the script or
// carried by an answer, queue up and post the notify message as the real graph's do. Owned by
// its reference count; any thread.
#include <memory>

#include "platform/com/ComObject.h"
#include "platform/media/GraphBuilder.h"
#include "support/graph/GraphScript.h"
#include "platform/media/MediaControl.h"
#include "platform/media/MediaServerError.h"
#include "platform/media/Renderers.h"

namespace plat {

class GraphEventQueue;

class ScriptedGraph : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaPosition,
                                       IBasicAudio, IBasicVideo, IVideoWindow, IMediaServerError> {
 public:
  explicit ScriptedGraph(std::shared_ptr<GraphScript> script);
  ~ScriptedGraph() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;

  HRESULT STDMETHODCALLTYPE FindFilterByName(LPCOLESTR name, IBaseFilter** filter) override;
  HRESULT STDMETHODCALLTYPE RenderFile(LPCOLESTR file, LPCOLESTR playList) override;
  HRESULT STDMETHODCALLTYPE Abort() override;

  HRESULT STDMETHODCALLTYPE Run() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE GetState(LONG msTimeout, OAFilterState* state) override;
  HRESULT STDMETHODCALLTYPE StopWhenReady() override;

  HRESULT STDMETHODCALLTYPE GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2,
                                     LONG msTimeout) override;
  HRESULT STDMETHODCALLTYPE FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;
  HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;

  HRESULT STDMETHODCALLTYPE get_Duration(REFTIME* length) override;
  HRESULT STDMETHODCALLTYPE put_CurrentPosition(REFTIME time) override;
  HRESULT STDMETHODCALLTYPE get_CurrentPosition(REFTIME* time) override;

  HRESULT STDMETHODCALLTYPE put_Volume(LONG volume) override;
  HRESULT STDMETHODCALLTYPE put_Balance(LONG balance) override;

  HRESULT STDMETHODCALLTYPE get_VideoWidth(LONG* width) override;
  HRESULT STDMETHODCALLTYPE get_VideoHeight(LONG* height) override;
  HRESULT STDMETHODCALLTYPE GetCurrentImage(LONG* bufferSize, LONG* image) override;

  HRESULT STDMETHODCALLTYPE put_Visible(LONG visible) override;
  HRESULT STDMETHODCALLTYPE put_WindowStyle(LONG style) override;
  HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND drain) override;
  HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) override;
  HRESULT STDMETHODCALLTYPE put_Left(LONG left) override;
  HRESULT STDMETHODCALLTYPE put_Top(LONG top) override;
  HRESULT STDMETHODCALLTYPE put_Width(LONG width) override;
  HRESULT STDMETHODCALLTYPE put_Height(LONG height) override;
  HRESULT STDMETHODCALLTYPE put_FullScreenMode(LONG fullScreen) override;
  HRESULT STDMETHODCALLTYPE get_FullScreenMode(LONG* fullScreen) override;

  // The answer's value is the server's detail; a script that withholds IID_IMediaServerError
  // plays a graph that has none to give.
  HRESULT STDMETHODCALLTYPE get_ServerError(LONG* detail) override;

 private:
  // Logs the call, takes its answer and queues the events the answer carries.
  GraphAnswer Answer(GraphCallRecord call);
  GraphAnswer Answer(GraphCall call, LONG_PTR first = 0, LONG_PTR second = 0, LONG_PTR third = 0);

  const std::shared_ptr<GraphScript> m_script;
  const std::shared_ptr<GraphEventQueue> m_events;
  const int m_graph;
};

}  // namespace plat
