#pragma once
// The video branch of the graph's pipeline: a bin that converts and scales the decoded video to
// BGRx at the size the renderer window shows it and hands the newest frame to that window, and
// keeps the newest decoded frame at its native size for GetCurrentImage. Shared between the
// graph, its renderer windows and GStreamer's streaming threads; every member may be called from
// any thread.
#include <gst/gst.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/media/GstHandles.h"

namespace plat {

// One BGRx picture as the window paints it: rows top-down, `stride` bytes apart. The pixels
// stay valid while the frame is held.
class VideoFrame {
 public:
  virtual ~VideoFrame() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Stride() const = 0;
  virtual const uint8_t* Pixels() const = 0;
};

class GstVideoOutput : public std::enable_shared_from_this<GstVideoOutput> {
 public:
  // Called on a streaming thread, with no lock held, each time a new frame is ready to show.
  using FrameListener = std::function<void()>;

  explicit GstVideoOutput(FrameListener listener);
  ~GstVideoOutput();
  GstVideoOutput(const GstVideoOutput&) = delete;
  GstVideoOutput& operator=(const GstVideoOutput&) = delete;

  // A new bin with a floating reference, for playbin's video-sink; null when an element is
  // missing. Its callbacks keep this object alive until GStreamer lets go of them.
  GstElement* MakeSink();

  // The size the frames are scaled to from now on; an empty size keeps the native size. When
  // the pipeline is paused, the frame shown stays at its old size until the next one comes.
  void SetTargetSize(CSize size);

  // The medium's video has been negotiated: a stream reached the renderer.
  bool HasVideo() const;
  CSize NativeSize() const;
  // The newest frame to show, or null before the first one.
  std::shared_ptr<const VideoFrame> NewestFrame() const;

  // The newest frame as a packed DIB: a BITMAPINFOHEADER for 32-bit BGRx at the native size,
  // then the rows bottom-up. With a null `image`, *bufferSize = the bytes needed. E_OUTOFMEMORY
  // when *bufferSize is too small; E_NOINTERFACE without video; VFW_E_WRONG_STATE before the
  // first frame.
  HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) const;

 private:
  struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
  };
  struct BufferUnref {
    void operator()(GstBuffer* buffer) const { gst_buffer_unref(buffer); }
  };
  using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
  using BufferPtr = std::unique_ptr<GstBuffer, BufferUnref>;

  static void ReleaseReference(gpointer reference);
  static GstFlowReturn OnNewSample(GstElement* sink, gpointer reference);
  static GstPadProbeReturn OnDecoded(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  void TakeSample(GstElement* sink, bool preroll);
  void NoteDecoded(GstPadProbeInfo* info);
  // Fills `pixels` (native size, top-down, tightly packed) from the decoded frame.
  bool ConvertDecoded(uint8_t* pixels, CSize native) const;

  const FrameListener m_listener;

  mutable std::mutex m_mutex;
  // --- The following fields are guarded by m_mutex. GStreamer is called with it held only to
  // read buffers and caps, which call nobody back.
  GstElementPtr m_filter;      // the caps filter that sets the display size
  CSize m_target;
  CapsPtr m_decodedCaps;    // the video as the decoder gives it
  BufferPtr m_decoded;       // the newest decoded frame
  CSize m_native;
  std::shared_ptr<const VideoFrame> m_newest;
};

}  // namespace plat
