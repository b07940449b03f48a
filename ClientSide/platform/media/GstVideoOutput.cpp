#include "platform/media/GstVideoOutput.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/media/MediaErrors.h"

namespace plat {

namespace {

struct SampleUnref {
  void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

// A frame the app sink handed over, mapped for reading for as long as it is held, so painting
// reads the converter's own buffer and no copy is made on the way.
class SampleFrame final : public VideoFrame {
 public:
  static std::shared_ptr<const VideoFrame> Map(SamplePtr sample) {
    GstCaps* caps = gst_sample_get_caps(sample.get());
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
      return nullptr;
    auto frame = std::shared_ptr<SampleFrame>(new SampleFrame(std::move(sample)));
    if (!gst_video_frame_map(&frame->m_frame, &info, buffer, GST_MAP_READ)) return nullptr;
    frame->m_mapped = true;
    return frame;
  }
  ~SampleFrame() override {
    if (m_mapped) gst_video_frame_unmap(&m_frame);
  }

  int Width() const override { return GST_VIDEO_FRAME_WIDTH(&m_frame); }
  int Height() const override { return GST_VIDEO_FRAME_HEIGHT(&m_frame); }
  int Stride() const override { return GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, 0); }
  const uint8_t* Pixels() const override {
    return static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, 0));
  }

 private:
  explicit SampleFrame(SamplePtr sample) : m_sample(std::move(sample)) {}

  SamplePtr m_sample;
  GstVideoFrame m_frame{};
  bool m_mapped = false;
};

GstCaps* DisplayCaps(CSize size) {
  if (size.cx <= 0 || size.cy <= 0) return gst_caps_from_string("video/x-raw,format=BGRx");
  return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                             static_cast<int>(size.cx), "height", G_TYPE_INT, static_cast<int>(size.cy),
                             nullptr);
}

// The rows of a top-down picture written bottom-up, as a DIB stores them.
void CopyRowsFlipped(uint8_t* target, const uint8_t* source, int sourceStride, CSize size) {
  const size_t row = static_cast<size_t>(size.cx) * 4;
  for (int y = 0; y < size.cy; ++y)
    std::memcpy(target + static_cast<size_t>(size.cy - 1 - y) * row, source + static_cast<ptrdiff_t>(y) * sourceStride,
                row);
}

void FlipRowsInPlace(uint8_t* pixels, CSize size) {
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

GstVideoOutput::~GstVideoOutput() = default;

void GstVideoOutput::ReleaseReference(gpointer reference) {
  delete static_cast<std::shared_ptr<GstVideoOutput>*>(reference);
}

GstElement* GstVideoOutput::MakeSink() {
  GstElement* bin = gst_bin_new("jov-video");
  GstElement* convert = gst_element_factory_make("videoconvertscale", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!bin || !convert || !filter || !sink) {
    for (GstElement* made : {bin, convert, filter, sink})
      if (made) gst_object_unref(gst_object_ref_sink(made));
    return nullptr;
  }
  // The window's rectangle already has the picture's shape: fill it rather than letterbox.
  g_object_set(convert, "add-borders", FALSE, nullptr);
  {
    std::lock_guard lock(m_mutex);
    GstCaps* caps = DisplayCaps(m_target);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    m_filter = RefElement(filter);
  }
  // Only the newest frame waits; end of stream does not wait for anyone to take it.
  g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "wait-on-eos", FALSE, nullptr);
  gst_bin_add_many(GST_BIN(bin), convert, filter, sink, nullptr);
  gst_element_link_many(convert, filter, sink, nullptr);
  GstPad* input = gst_element_get_static_pad(convert, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_pad_add_probe(input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &GstVideoOutput::OnDecoded, new std::shared_ptr<GstVideoOutput>(shared_from_this()),
                    &GstVideoOutput::ReleaseReference);
  gst_object_unref(input);

  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = [](GstAppSink* appSink, gpointer reference) {
    (*static_cast<std::shared_ptr<GstVideoOutput>*>(reference))->TakeSample(GST_ELEMENT(appSink), true);
    return GST_FLOW_OK;
  };
  callbacks.new_sample = [](GstAppSink* appSink, gpointer reference) {
    (*static_cast<std::shared_ptr<GstVideoOutput>*>(reference))->TakeSample(GST_ELEMENT(appSink), false);
    return GST_FLOW_OK;
  };
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<GstVideoOutput>(shared_from_this()),
                             &GstVideoOutput::ReleaseReference);
  return bin;
}

void GstVideoOutput::TakeSample(GstElement* sink, bool preroll) {
  SamplePtr sample(preroll ? gst_app_sink_pull_preroll(GST_APP_SINK(sink)) : gst_app_sink_pull_sample(GST_APP_SINK(sink)));
  if (!sample) return;
  std::shared_ptr<const VideoFrame> frame = SampleFrame::Map(std::move(sample));
  if (!frame) return;
  {
    std::lock_guard lock(m_mutex);
    // The frame it replaces is unmapped once the last painter lets go of it, outside the lock.
    std::swap(m_newest, frame);
  }
  if (m_listener) m_listener();
}

GstPadProbeReturn GstVideoOutput::OnDecoded(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  (*static_cast<std::shared_ptr<GstVideoOutput>*>(reference))->NoteDecoded(info);
  return GST_PAD_PROBE_OK;
}

void GstVideoOutput::NoteDecoded(GstPadProbeInfo* info) {
  if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info); buffer && (info->type & GST_PAD_PROBE_TYPE_BUFFER)) {
    // A reference, not a copy: the decoder's frame is converted only when someone grabs it.
    BufferPtr newest(gst_buffer_ref(buffer));
    std::lock_guard lock(m_mutex);
    std::swap(m_decoded, newest);
    return;
  }
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  GstVideoInfo video;
  if (!caps || !gst_video_info_from_caps(&video, caps)) return;
  CapsPtr held(gst_caps_ref(caps));
  std::lock_guard lock(m_mutex);
  std::swap(m_decodedCaps, held);
  m_native = CSize(GST_VIDEO_INFO_WIDTH(&video), GST_VIDEO_INFO_HEIGHT(&video));
}

void GstVideoOutput::SetTargetSize(CSize size) {
  GstElementPtr filter;
  {
    std::lock_guard lock(m_mutex);
    if (size == m_target) return;
    m_target = size;
    filter = RefElement(m_filter.get());
  }
  if (!filter) return;
  // The caps filter asks upstream to negotiate again; the converter then scales the next frame.
  GstCaps* caps = DisplayCaps(size);
  g_object_set(filter.get(), "caps", caps, nullptr);
  gst_caps_unref(caps);
}

bool GstVideoOutput::HasVideo() const {
  std::lock_guard lock(m_mutex);
  return m_decodedCaps != nullptr;
}

CSize GstVideoOutput::NativeSize() const {
  std::lock_guard lock(m_mutex);
  return m_native;
}

std::shared_ptr<const VideoFrame> GstVideoOutput::NewestFrame() const {
  std::lock_guard lock(m_mutex);
  return m_newest;
}

bool GstVideoOutput::ConvertDecoded(uint8_t* pixels, CSize native) const {
  CapsPtr caps;
  BufferPtr buffer;
  {
    std::lock_guard lock(m_mutex);
    if (!m_decodedCaps || !m_decoded) return false;
    caps.reset(gst_caps_ref(m_decodedCaps.get()));
    buffer.reset(gst_buffer_ref(m_decoded.get()));
  }
  GstVideoInfo in;
  GstVideoInfo out;
  if (!gst_video_info_from_caps(&in, caps.get()) || GST_VIDEO_INFO_WIDTH(&in) != native.cx ||
      GST_VIDEO_INFO_HEIGHT(&in) != native.cy ||
      !gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRx, static_cast<guint>(native.cx),
                                 static_cast<guint>(native.cy)))
    return false;
  // The converter changes the pixel format only: rate and pixel shape stay the decoder's.
  GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);
  GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
  GST_VIDEO_INFO_PAR_N(&out) = GST_VIDEO_INFO_PAR_N(&in);
  GST_VIDEO_INFO_PAR_D(&out) = GST_VIDEO_INFO_PAR_D(&in);
  const size_t bytes = static_cast<size_t>(native.cx) * static_cast<size_t>(native.cy) * 4;
  // The caller's memory stands in as the converter's output: the pixels land where they go.
  BufferPtr target(gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), pixels, bytes, 0, bytes, nullptr, nullptr));
  GstVideoFrame source;
  GstVideoFrame result;
  if (!gst_video_frame_map(&source, &in, buffer.get(), GST_MAP_READ)) return false;
  bool converted = false;
  if (gst_video_frame_map(&result, &out, target.get(), GST_MAP_WRITE)) {
    if (GstVideoConverter* converter = gst_video_converter_new(&in, &out, nullptr)) {
      gst_video_converter_frame(converter, &source, &result);
      gst_video_converter_free(converter);
      converted = true;
    }
    gst_video_frame_unmap(&result);
  }
  gst_video_frame_unmap(&source);
  return converted;
}

HRESULT GstVideoOutput::GetCurrentImage(LONG* bufferSize, LONG* image) const {
  if (!bufferSize) return E_POINTER;
  CSize native;
  std::shared_ptr<const VideoFrame> shown;
  {
    std::lock_guard lock(m_mutex);
    if (!m_decodedCaps) return E_NOINTERFACE;
    if (!m_decoded && !m_newest) return VFW_E_WRONG_STATE;
    native = m_native;
    shown = m_newest;
  }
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
  // The frame on show is the one to hand out; when it is already at the native size, its rows
  // are copied as they are, else the decoded frame is converted once.
  if (shown && shown->Width() == native.cx && shown->Height() == native.cy) {
    CopyRowsFlipped(pixels, shown->Pixels(), shown->Stride(), native);
    return S_OK;
  }
  if (!ConvertDecoded(pixels, native)) return E_FAIL;
  FlipRowsInPlace(pixels, native);
  return S_OK;
}

}  // namespace plat
