#include "platform/media/FrameScaler.h"

namespace plat {

namespace {

struct BufferUnref {
  void operator()(GstBuffer* buffer) const { gst_buffer_unref(buffer); }
};

}  // namespace

bool FrameScaler::Scale(const DecodedFrame& frame, uint8_t* target, int stride, CSize size) {
  if (!target || size.cx <= 0 || size.cy <= 0 || stride < size.cx * 4) return false;
  const GstVideoInfo& from = frame.Info();
  GstVideoInfo to;
  if (!gst_video_info_set_format(&to, GST_VIDEO_FORMAT_BGRx, static_cast<guint>(size.cx), static_cast<guint>(size.cy)))
    return false;
  // The target's rows lie as the caller's memory has them; the converter changes format and size
  // only, so rate and pixel shape stay the decoder's.
  GST_VIDEO_INFO_PLANE_STRIDE(&to, 0) = stride;
  GST_VIDEO_INFO_SIZE(&to) = static_cast<gsize>(stride) * static_cast<gsize>(size.cy - 1) + static_cast<gsize>(size.cx) * 4;
  GST_VIDEO_INFO_FPS_N(&to) = GST_VIDEO_INFO_FPS_N(&from);
  GST_VIDEO_INFO_FPS_D(&to) = GST_VIDEO_INFO_FPS_D(&from);
  GST_VIDEO_INFO_PAR_N(&to) = GST_VIDEO_INFO_PAR_N(&from);
  GST_VIDEO_INFO_PAR_D(&to) = GST_VIDEO_INFO_PAR_D(&from);
  GST_VIDEO_INFO_INTERLACE_MODE(&to) = GST_VIDEO_INFO_INTERLACE_MODE(&from);

  if (!m_converter || !gst_video_info_is_equal(&m_from, &from) || !gst_video_info_is_equal(&m_to, &to)) {
    // A picture in a window, not a master copy: no dithering, and a shrinking picture takes the
    // nearest pixel, which costs a fraction of a filter (measured: playing 720p into a window of
    // half the size took half again as much CPU with a bilinear filter). An enlarged picture,
    // full screen say, is filtered bilinearly, as nearest pixels would show as blocks.
    const bool shrinks = size.cx <= GST_VIDEO_INFO_WIDTH(&from) && size.cy <= GST_VIDEO_INFO_HEIGHT(&from);
    const GstVideoResamplerMethod method = shrinks ? GST_VIDEO_RESAMPLER_METHOD_NEAREST : GST_VIDEO_RESAMPLER_METHOD_LINEAR;
    GstStructure* options = gst_structure_new(
        "options", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD, method,
        GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
        GST_VIDEO_DITHER_NONE, nullptr);
    // The converter takes the options' ownership.
    m_converter.reset(gst_video_converter_new(const_cast<GstVideoInfo*>(&from), &to, options));
    m_from = from;
    m_to = to;
    if (!m_converter) return false;
  }
  // The caller's memory stands in as the converter's output buffer: no copy on the way.
  std::unique_ptr<GstBuffer, BufferUnref> buffer(gst_buffer_new_wrapped_full(
      static_cast<GstMemoryFlags>(0), target, GST_VIDEO_INFO_SIZE(&to), 0, GST_VIDEO_INFO_SIZE(&to), nullptr, nullptr));
  GstVideoFrame result;
  if (!gst_video_frame_map(&result, &to, buffer.get(), GST_MAP_WRITE)) return false;
  gst_video_converter_frame(m_converter.get(), frame.Mapped(), &result);
  gst_video_frame_unmap(&result);
  return true;
}

}  // namespace plat
