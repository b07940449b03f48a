/*
 * Holds a sample's buffer mapped for reading from creation until destruction.
 */
#include "platform/media/DecodedFrame.h"

namespace plat {

std::shared_ptr<const DecodedFrame> DecodedFrame::FromSample(GstSample* sample) {
  if (!sample) return nullptr;
  // The frame owns the sample from here, so the destructor releases it on each early return below.
  std::shared_ptr<DecodedFrame> frame(new DecodedFrame(sample));
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!caps || !buffer || !gst_video_info_from_caps(&frame->m_info, caps) ||
      !gst_video_frame_map(&frame->m_frame, &frame->m_info, buffer, GST_MAP_READ))
    return nullptr;
  frame->m_mapped = true;
  return frame;
}

DecodedFrame::~DecodedFrame() {
  if (m_mapped) gst_video_frame_unmap(&m_frame);
  gst_sample_unref(m_sample);
}

}  // namespace plat
