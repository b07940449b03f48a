#include "platform/media/GstVideoOutput.h"

#include <gst/app/gstappsink.h>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/media/FrameScaler.h"
#include "platform/media/MediaErrors.h"

namespace plat {

namespace {

// A DIB stores its rows bottom-up; the converter writes them top-down.
void FlipRows(uint8_t* pixels, CSize size) {
  const size_t row = static_cast<size_t>(size.cx) * 4;
  std::vector<uint8_t> spare(row);
  for (int top = 0, bottom = size.cy - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = pixels + static_cast<size_t>(top) * row;
    uint8_t* b = pixels + static_cast<size_t>(bottom) * row;
    std::memcpy(spare.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, spare.data(), row);
  }
}

}  // namespace

GstVideoOutput::GstVideoOutput(FrameListener listener) : m_listener(std::move(listener)) {}

void GstVideoOutput::ReleaseReference(gpointer reference) {
  delete static_cast<std::shared_ptr<GstVideoOutput>*>(reference);
}

GstElement* GstVideoOutput::MakeSink() {
  GstElement* sink = gst_element_factory_make("appsink", "jov-video");
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* flip = gst_element_factory_make("videoflip", nullptr);
  GstElement* bin = gst_bin_new("jov-video-branch");
  if (!sink || !convert || !flip || !bin) {
    for (GstElement* element : {sink, convert, flip, bin})
      if (element) gst_object_unref(gst_object_ref_sink(element));
    return nullptr;
  }
  // A phone's portrait clip is stored on its side with a tag that says so; the flip turns it
  // upright and passes every other frame through untouched. It takes the common formats only,
  // so the converter in front changes the rare ones (10-bit, say) and otherwise passes through.
  gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
  // Decoded frames in ordinary memory, whatever their format: the painter converts them as it
  // scales them. Only the newest waits; end of stream does not wait for anyone to take it.
  // Frames that come too late to be shown are dropped, and the decoder told, as a display's own
  // sink does: a decoder slower than the clip then skips frames and ends on time.
  GstCaps* caps = gst_caps_from_string("video/x-raw");
  g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "wait-on-eos", FALSE, "qos",
               TRUE, "max-lateness", static_cast<gint64>(20 * GST_MSECOND), nullptr);
  gst_caps_unref(caps);
  gst_bin_add_many(GST_BIN(bin), convert, flip, sink, nullptr);
  GstPad* input = gst_element_get_static_pad(convert, "sink");
  const bool built = gst_element_link_many(convert, flip, sink, nullptr) &&
                     gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  if (!built) {
    gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = [](GstAppSink* appSink, gpointer reference) {
    GstVideoOutput& output = **static_cast<std::shared_ptr<GstVideoOutput>*>(reference);
    if (output.TakesPreroll()) output.TakeSample(gst_app_sink_pull_preroll(appSink), false);
    return GST_FLOW_OK;
  };
  callbacks.new_sample = [](GstAppSink* appSink, gpointer reference) {
    (*static_cast<std::shared_ptr<GstVideoOutput>*>(reference))->TakeSample(gst_app_sink_pull_sample(appSink), true);
    return GST_FLOW_OK;
  };
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<GstVideoOutput>(shared_from_this()),
                             &GstVideoOutput::ReleaseReference);
  if (GstPad* frames = gst_element_get_static_pad(sink, "sink")) {
    gst_pad_add_probe(frames, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &GstVideoOutput::OnSinkEvent, new std::shared_ptr<GstVideoOutput>(shared_from_this()),
                      &GstVideoOutput::ReleaseReference);
    gst_object_unref(frames);
  }
  return bin;
}

GstPadProbeReturn GstVideoOutput::OnSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  const GstEventType type = GST_EVENT_TYPE(gst_pad_probe_info_get_event(info));
  if (type == GST_EVENT_FLUSH_STOP || type == GST_EVENT_STREAM_START) {
    GstVideoOutput& output = **static_cast<std::shared_ptr<GstVideoOutput>*>(reference);
    std::lock_guard lock(output.m_mutex);
    output.m_played = false;
  }
  return GST_PAD_PROBE_OK;
}

bool GstVideoOutput::TakesPreroll() const {
  // A running stream that pauses prerolls the frame that was waiting for its time, while the
  // one on screen is still the last one played. That frame is played, and taken, when the
  // stream runs again. A preroll after a start or a seek is the frame at the new position.
  std::lock_guard lock(m_mutex);
  return !m_played;
}

void GstVideoOutput::TakeSample(GstSample* sample, bool played) {
  std::shared_ptr<const DecodedFrame> frame = DecodedFrame::FromSample(sample);
  if (!frame) return;
  {
    std::lock_guard lock(m_mutex);
    // The frame it replaces goes once the last painter lets go of it, outside the lock.
    std::swap(m_newest, frame);
    m_played = m_played || played;
  }
  if (m_listener) m_listener();
}

bool GstVideoOutput::HasVideo() const {
  std::lock_guard lock(m_mutex);
  return m_newest != nullptr;
}

CSize GstVideoOutput::DisplaySize() const {
  std::lock_guard lock(m_mutex);
  return m_newest ? m_newest->DisplaySize() : CSize();
}

std::shared_ptr<const DecodedFrame> GstVideoOutput::NewestFrame() const {
  std::lock_guard lock(m_mutex);
  return m_newest;
}

HRESULT GstVideoOutput::GetCurrentImage(LONG* bufferSize, LONG* image) const {
  if (!bufferSize) return E_POINTER;
  std::shared_ptr<const DecodedFrame> frame = NewestFrame();
  if (!frame) return E_NOINTERFACE;
  const CSize native = frame->DisplaySize();
  const uint64_t pixelBytes = static_cast<uint64_t>(native.cx) * static_cast<uint64_t>(native.cy) * 4;
  const uint64_t needed = sizeof(BITMAPINFOHEADER) + pixelBytes;
  if (native.cx <= 0 || native.cy <= 0 || needed > static_cast<uint64_t>(std::numeric_limits<LONG>::max()))
    return E_FAIL;
  if (!image) {
    *bufferSize = static_cast<LONG>(needed);
    return S_OK;
  }
  if (*bufferSize < static_cast<LONG>(needed)) return E_OUTOFMEMORY;

  auto* bytes = reinterpret_cast<uint8_t*>(image);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = native.cx;
  header.biHeight = native.cy;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(pixelBytes);
  std::memcpy(bytes, &header, sizeof header);
  uint8_t* pixels = bytes + sizeof header;
  FrameScaler scaler;
  if (!scaler.Scale(*frame, pixels, native.cx * 4, native)) return E_FAIL;
  FlipRows(pixels, native);
  return S_OK;
}

}  // namespace plat
