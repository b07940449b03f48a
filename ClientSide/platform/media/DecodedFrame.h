#pragma once
// One decoded video frame as the app sink handed it over, in the decoder's own format and size,
// mapped for reading for as long as it is held. Frames are shared (std::shared_ptr) between the
// video branch, the windows that paint them and GetCurrentImage; a frame never changes, so any
// thread may read it.
#include <gst/video/video.h>

#include <memory>

#include "platform/core/Geometry.h"

namespace plat {

class DecodedFrame {
 public:
  // Takes the sample's reference; null when it holds no video it can map.
  static std::shared_ptr<const DecodedFrame> FromSample(GstSample* sample);
  ~DecodedFrame();
  DecodedFrame(const DecodedFrame&) = delete;
  DecodedFrame& operator=(const DecodedFrame&) = delete;

  // The stored pixels.
  CSize Size() const { return CSize(GST_VIDEO_INFO_WIDTH(&m_info), GST_VIDEO_INFO_HEIGHT(&m_info)); }
  // The shape the picture is meant to be seen in: the stored size with its pixels made square
  // (an anamorphic 720x576 of 16:9 shows as 1024x576). The height stays, the width follows.
  CSize DisplaySize() const;
  const GstVideoInfo& Info() const { return m_info; }
  // Mapped for reading; GStreamer's converter takes it as its source.
  GstVideoFrame* Mapped() const { return &m_frame; }

 private:
  explicit DecodedFrame(GstSample* sample) : m_sample(sample) {}

  GstSample* const m_sample;  // owned: one reference, given back in the destructor
  GstVideoInfo m_info{};
  mutable GstVideoFrame m_frame{};
  bool m_mapped = false;
};

}  // namespace plat
