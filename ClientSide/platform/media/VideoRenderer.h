#pragma once
// The graph's video renderer behind IBasicVideo and IVideoWindow: the pipeline's video branch
// (GstVideoOutput) and the layer windows that show it, an owned or top-level window and, while
// full screen, a second window covering the screen. Made on the thread that creates the graph,
// which then owns the windows; any thread may call it, and window work is carried out on that
// thread. Without video in the medium every call answers E_NOINTERFACE.
#include <gst/gst.h>

#include <functional>
#include <memory>

#include "platform/media/GraphEventQueue.h"
#include "platform/media/GstVideoOutput.h"
#include "platform/media/MediaTypes.h"

namespace plat {

class VideoRenderer {
 public:
  explicit VideoRenderer(std::shared_ptr<GraphEventQueue> events);
  // Any thread: the windows go on their own thread.
  ~VideoRenderer();
  VideoRenderer(const VideoRenderer&) = delete;
  VideoRenderer& operator=(const VideoRenderer&) = delete;

  // The bin for playbin's video-sink (a floating reference), or null.
  GstElement* MakeSink() { return m_output->MakeSink(); }
  // The graph pauses or runs: the window shows itself, as the platform's renderer does.
  void AutoShow();

  HRESULT get_VideoWidth(LONG* width);
  HRESULT get_VideoHeight(LONG* height);
  HRESULT GetCurrentImage(LONG* bufferSize, LONG* image);

  HRESULT put_Visible(LONG visible);
  HRESULT put_WindowStyle(LONG style);
  HRESULT put_MessageDrain(OAHWND drain);
  HRESULT put_Owner(OAHWND owner);
  HRESULT put_Left(LONG left);
  HRESULT put_Top(LONG top);
  HRESULT put_Width(LONG width);
  HRESULT put_Height(LONG height);
  HRESULT put_FullScreenMode(LONG fullScreen);
  HRESULT get_FullScreenMode(LONG* fullScreen);

 private:
  struct Windows;
  struct Shown;
  // Runs `call` on the windows' thread once the medium has video, and gives its result.
  HRESULT OnWindowThread(std::function<HRESULT(Windows&)> call);

  const std::shared_ptr<Shown> m_shown;
  const std::shared_ptr<GstVideoOutput> m_output;
  const std::shared_ptr<Windows> m_windows;
};

}  // namespace plat
