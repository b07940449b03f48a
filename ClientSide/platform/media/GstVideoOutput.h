#pragma once
// The video branch of the graph's pipeline: an app sink that takes the frames as they come due
// and keeps the one on screen (the last one played, or the one prerolled at a start or a seek)
// for the renderer windows to paint and for GetCurrentImage.
// The window that shows the picture asks for it at its size (ShowAt): the branch then converts
// and scales each frame once, into the windows' BGRx, so painting is a copy. The decoded frame
// each one was made from is kept beside it (a reference, not a copy), so the grabs still get
// the picture at its own size and detail.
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
  ~GstVideoOutput();
  GstVideoOutput(const GstVideoOutput&) = delete;
  GstVideoOutput& operator=(const GstVideoOutput&) = delete;

  // A new bin with a floating reference, for playbin's video-sink: the frames turned upright as
  // the stream's orientation tag says, into an app sink. Null when an element is missing. Its
  // callbacks keep this object alive until GStreamer lets go of them. Make it shared.
  GstElement* MakeSink();

  // A stream of the medium reached the renderer: true once the pipeline has prerolled a frame.
  bool HasVideo() const;
  // The frame on screen's display size (DecodedFrame::DisplaySize of the decoded frame),
  // upright; 0 x 0 before one.
  CSize DisplaySize() const;

  struct Frames {
    // As the branch delivered it: BGRx at the size last asked for once that took effect, else
    // the decoded frame itself. Null before the first frame.
    std::shared_ptr<const DecodedFrame> shown;
    // The decoded frame it was made from (the same as `shown` when nothing was asked for).
    std::shared_ptr<const DecodedFrame> decoded;
  };
  Frames NewestFrames() const;

  // The picture is shown at `size` from now on: later frames come converted and scaled to it,
  // square-pixelled, filling it. 0 x 0: as decoded. Cheap when nothing changes; any thread.
  void ShowAt(CSize size);

  // The frame on screen as a packed DIB: a BITMAPINFOHEADER for 32-bit BGRx at the display size,
  // then the rows bottom-up. With a null `image`, *bufferSize = the bytes needed. E_OUTOFMEMORY
  // when *bufferSize is too small; E_NOINTERFACE without video.
  HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) const;

 private:
  static void ReleaseReference(gpointer reference);
  static GstPadProbeReturn OnSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  static GstPadProbeReturn OnDecoded(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  static GstPadProbeReturn KeepUpstream(GstPad* pad, GstPadProbeInfo* info, gpointer unused);
  // The scaler's settings and the caps for the size last asked for, once the branch is built.
  void Retarget();
  bool TakesPreroll() const;
  // played: the sink shows the sample at its time (else it has prerolled it).
  void TakeSample(GstSample* sample, bool played);

  const FrameListener m_listener;

  std::mutex m_retargeting;  // held while the scaler and the filter are set, never under m_mutex
  mutable std::mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  std::shared_ptr<const DecodedFrame> m_newest;
  std::shared_ptr<const DecodedFrame> m_newestDecoded;  // what m_newest was made from
  // The decoded frame the scaler took last, on its way to the sink, and the caps it came with.
  GstSample* m_pending = nullptr;  // owned
  GstCaps* m_decodedCaps = nullptr;  // owned
  CSize m_showAt;  // as last asked for
  bool m_played = false;  // a frame has been played since the stream started or was flushed

  // Thread-safe by themselves: the branch's scaling elements, while the branch lives.
  GWeakRef m_scaler;   // scales in the decoder's format, when told to by m_shrunk's caps
  GWeakRef m_shrunk;
  GWeakRef m_painter;  // converts into BGRx, scaling too unless the scaler has
  GWeakRef m_filter;
};

}  // namespace plat
