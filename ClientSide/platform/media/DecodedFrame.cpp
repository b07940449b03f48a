/*
 * Ties a sample's reference and its read mapping to one shared object, so the pixels stay readable
 * until the last holder lets go.
 */
#include "platform/media/DecodedFrame.h"

namespace plat {

std::shared_ptr<const DecodedFrame> DecodedFrame::FromSample(GstSample* sample) {
  if (!sample) return nullptr;
  // The frame owns the sample from here, so the failure return below also releases it.
  std::shared_ptr<DecodedFrame> frame(new DecodedFrame(sample));
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!caps || !buffer || !gst_video_info_from_caps(&frame->m_info, caps) ||
      !gst_video_frame_map(&frame->m_frame, &frame->m_info, buffer, GST_MAP_READ))
    return nullptr;
  // Tells the destructor that there is a mapping to undo.
  frame->m_mapped = true;
  return frame;
}

CSize DecodedFrame::DisplaySize() const {
  const CSize stored = Size();
  const gint64 parN = GST_VIDEO_INFO_PAR_N(&m_info);
  const gint64 parD = GST_VIDEO_INFO_PAR_D(&m_info);
  // Caps without a pixel shape (0/1 or 1/0 says "unknown") are taken as square pixels.
  if (parN <= 0 || parD <= 0 || parN == parD) return stored;
  // Half the divisor rounds to nearest: 720 wide at 64/45 gives (46080 + 22) / 45 = 1024.
  const gint64 width = (static_cast<gint64>(stored.cx) * parN + parD / 2) / parD;
  return CSize(static_cast<int>(width > 0 && width <= G_MAXINT ? width : stored.cx), stored.cy);
}

DecodedFrame::~DecodedFrame() {
  if (m_mapped) gst_video_frame_unmap(&m_frame);
  gst_sample_unref(m_sample);
}

}  // namespace plat
