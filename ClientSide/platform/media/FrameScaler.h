#pragma once
// Converts decoded frames to BGRx and scales them in one pass with GStreamer's video converter,
// writing straight into the caller's pixels (a window's backing store, a DIB). It keeps the
// converter it made for the last source format and target size, as making one is costly. One
// scaler serves one thread at a time.
#include <gst/video/video.h>

#include <cstdint>
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/media/DecodedFrame.h"

namespace plat {

class FrameScaler {
 public:
  FrameScaler() = default;
  FrameScaler(const FrameScaler&) = delete;
  FrameScaler& operator=(const FrameScaler&) = delete;

  // Fills `size` pixels at `target`, rows top-down `stride` bytes apart, with the frame scaled
  // to that size. FALSE when the frame cannot be converted (nothing is written then).
  bool Scale(const DecodedFrame& frame, uint8_t* target, int stride, CSize size);

 private:
  struct ConverterFree {
    void operator()(GstVideoConverter* converter) const { gst_video_converter_free(converter); }
  };

  std::unique_ptr<GstVideoConverter, ConverterFree> m_converter;  // made for m_from and m_to
  GstVideoInfo m_from{};
  GstVideoInfo m_to{};
};

}  // namespace plat
