#pragma once
// The video branch of the graph's pipeline: an app sink that takes the decoded frames as they
// come due and keeps the one on screen (the last one played, or the one prerolled at a start or
// a seek) for the renderer windows to paint and for GetCurrentImage.
// Conversion and scaling happen once per painted frame, straight into the window (FrameScaler).
// Shared between the graph, its renderer windows and GStreamer's streaming threads; every member
// may be called from any thread.
#include <gst/gst.h>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/media/DecodedFrame.h"

namespace plat {

class GstVideoOutput : public std::enable_shared_from_this<GstVideoOutput> {
 public:
  // Called on a streaming thread, with no lock held, each time a new frame is due.
  using FrameListener = std::function<void()>;

  explicit GstVideoOutput(FrameListener listener);
  GstVideoOutput(const GstVideoOutput&) = delete;
  GstVideoOutput& operator=(const GstVideoOutput&) = delete;

  // A new bin with a floating reference, for playbin's video-sink: the frames turned upright as
  // the stream's orientation tag says, into an app sink. Null when an element is missing. Its
  // callbacks keep this object alive until GStreamer lets go of them. Make it shared.
  GstElement* MakeSink();

  // A stream of the medium reached the renderer: true once the pipeline has prerolled a frame.
  bool HasVideo() const;
  // The frame on screen's display size (DecodedFrame::DisplaySize), upright; 0 x 0 before one.
  CSize DisplaySize() const;
  // The frame on screen, or null before the first one.
  std::shared_ptr<const DecodedFrame> NewestFrame() const;

  // The frame on screen as a packed DIB: a BITMAPINFOHEADER for 32-bit BGRx at the display size,
  // then the rows bottom-up. With a null `image`, *bufferSize = the bytes needed. E_OUTOFMEMORY
  // when *bufferSize is too small; E_NOINTERFACE without video.
  HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) const;

 private:
  static void ReleaseReference(gpointer reference);
  static GstPadProbeReturn OnSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  bool TakesPreroll() const;
  // played: the sink shows the sample at its time (else it has prerolled it).
  void TakeSample(GstSample* sample, bool played);

  const FrameListener m_listener;

  mutable std::mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  std::shared_ptr<const DecodedFrame> m_newest;
  bool m_played = false;  // a frame has been played since the stream started or was flushed
};

}  // namespace plat
