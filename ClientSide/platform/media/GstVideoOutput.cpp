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
  // With 5 rows, 0 and 4 then 1 and 3 change places, and row 2 stays.
  for (int top = 0, bottom = size.cy - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = pixels + static_cast<size_t>(top) * row;
    uint8_t* b = pixels + static_cast<size_t>(bottom) * row;
    std::memcpy(spare.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, spare.data(), row);
  }
}

}  // namespace

GstVideoOutput::GstVideoOutput(FrameListener listener) : m_listener(std::move(listener)) {
  for (GWeakRef* element : {&m_scaler, &m_shrunk, &m_painter, &m_filter}) g_weak_ref_init(element, nullptr);
}

GstVideoOutput::~GstVideoOutput() {
  for (GWeakRef* element : {&m_scaler, &m_shrunk, &m_painter, &m_filter}) g_weak_ref_clear(element);
  if (m_pending) gst_sample_unref(m_pending);
  if (m_decodedCaps) gst_caps_unref(m_decodedCaps);
}

void GstVideoOutput::ReleaseReference(gpointer reference) {
  delete static_cast<std::shared_ptr<GstVideoOutput>*>(reference);
}

GstElement* GstVideoOutput::MakeSink() {
  GstElement* sink = gst_element_factory_make("appsink", "jov-video");
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* flip = gst_element_factory_make("videoflip", nullptr);
  GstElement* scaler = gst_element_factory_make("videoscale", nullptr);
  GstElement* shrunk = gst_element_factory_make("capsfilter", nullptr);
  GstElement* painter = gst_element_factory_make("videoconvertscale", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* bin = gst_bin_new("jov-video-branch");
  if (!sink || !convert || !flip || !scaler || !shrunk || !painter || !filter || !bin) {
    for (GstElement* element : {sink, convert, flip, scaler, shrunk, painter, filter, bin})
      if (element) gst_object_unref(gst_object_ref_sink(element));
    return nullptr;
  }
  // A phone's portrait clip is stored on its side with a tag that says so; the flip turns it
  // upright and passes every other frame through untouched. It takes the common formats only,
  // so the converter in front changes the rare ones (10-bit, say) and otherwise passes through.
  gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
  // The painter converts into the windows' BGRx and fills the size it is given: the window has
  // the shape it should show already, a stretched one included. A picture in a window, not a
  // master copy: no dithering. The scaler in front passes frames through unless the picture is
  // far smaller than the frame (see Retarget).
  for (GstElement* scaling : {scaler, painter}) g_object_set(scaling, "add-borders", FALSE, nullptr);
  gst_util_set_object_arg(G_OBJECT(painter), "dither", "none");
  // Only the newest waits; end of stream does not wait for anyone to take it. Frames that come
  // too late to be shown are dropped, and the decoder told, as a display's own sink does: a
  // decoder slower than the clip then skips frames and ends on time.
  g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "wait-on-eos", FALSE, "qos", TRUE,
               "max-lateness", static_cast<gint64>(20 * GST_MSECOND), nullptr);
  gst_bin_add_many(GST_BIN(bin), convert, flip, scaler, shrunk, painter, filter, sink, nullptr);
  GstPad* input = gst_element_get_static_pad(convert, "sink");
  const bool built = gst_element_link_many(convert, flip, scaler, shrunk, painter, filter, sink, nullptr) &&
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
  if (GstPad* decoded = gst_element_get_static_pad(scaler, "sink")) {
    gst_pad_add_probe(decoded, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      &GstVideoOutput::OnDecoded, new std::shared_ptr<GstVideoOutput>(shared_from_this()),
                      &GstVideoOutput::ReleaseReference);
    // A new size is the scaler's business alone; asked to negotiate again, the flip would
    // forget the orientation it turns the picture by.
    gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &GstVideoOutput::KeepUpstream, nullptr, nullptr);
    gst_object_unref(decoded);
  }
  g_weak_ref_set(&m_scaler, scaler);
  g_weak_ref_set(&m_shrunk, shrunk);
  g_weak_ref_set(&m_painter, painter);
  g_weak_ref_set(&m_filter, filter);
  Retarget();
  return bin;
}

GstPadProbeReturn GstVideoOutput::OnDecoded(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  GstVideoOutput& output = **static_cast<std::shared_ptr<GstVideoOutput>*>(reference);
  // Buffers and their caps come down one streaming thread in order, and the scaler's frame
  // reaches the sink before the next one gets here: the sink's frame is made from the last
  // buffer seen here.
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer* buffer = gst_pad_probe_info_get_buffer(info);
    std::lock_guard lock(output.m_mutex);
    GstSample* previous = output.m_pending;
    output.m_pending = gst_sample_new(buffer, output.m_decodedCaps, nullptr, nullptr);
    if (previous) gst_sample_unref(previous);
  } else if (GstEvent* event = gst_pad_probe_info_get_event(info); GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    std::lock_guard lock(output.m_mutex);
    gst_caps_replace(&output.m_decodedCaps, caps);
  }
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn GstVideoOutput::KeepUpstream(GstPad*, GstPadProbeInfo* info, gpointer) {
  return GST_EVENT_TYPE(gst_pad_probe_info_get_event(info)) == GST_EVENT_RECONFIGURE ? GST_PAD_PROBE_DROP
                                                                                    : GST_PAD_PROBE_OK;
}

void GstVideoOutput::ShowAt(CSize size) {
  if (size.cx <= 0 || size.cy <= 0) size = CSize();
  {
    std::lock_guard lock(m_mutex);
    if (size == m_showAt) return;
    m_showAt = size;
  }
  Retarget();
}

void GstVideoOutput::Retarget() {
  // One at a time, each with the size asked for last: a new branch and a new size may meet.
  std::lock_guard retargeting(m_retargeting);
  CSize size;
  {
    std::lock_guard lock(m_mutex);
    size = m_showAt;
  }
  GstElement* elements[] = {static_cast<GstElement*>(g_weak_ref_get(&m_scaler)),
                            static_cast<GstElement*>(g_weak_ref_get(&m_shrunk)),
                            static_cast<GstElement*>(g_weak_ref_get(&m_painter)),
                            static_cast<GstElement*>(g_weak_ref_get(&m_filter))};
  auto [scaler, shrunk, painter, filter] = elements;
  if (scaler && shrunk && painter && filter) {
    auto sized = [&](const char* format) {
      GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.cx, "height", G_TYPE_INT, size.cy,
                                          "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
      if (format) gst_caps_set_simple(caps, "format", G_TYPE_STRING, format, nullptr);
      return caps;
    };
    const CSize decoded = DisplaySize();
    const bool shown = size != CSize();
    // A shrinking picture takes the nearest pixel, which costs a fraction of a filter
    // (measured: playing 720p into a window of half the size took half again as much CPU with
    // a bilinear one). An enlarged picture, full screen say, is filtered, as nearest pixels
    // would show as blocks.
    const bool shrinks = size.cx <= decoded.cx && size.cy <= decoded.cy;
    // Far smaller, the picture is scaled in the decoder's format, plane by plane, and only the
    // small one converted; otherwise one pass does both. Measured: from 2160p to 480x270 the
    // one pass took five times the CPU, near the frame's own size two passes took a third more.
    const bool shrinksFar = shown && static_cast<int64_t>(size.cx) * size.cy * 4 <= static_cast<int64_t>(decoded.cx) * decoded.cy;
    for (GstElement* scaling : {scaler, painter})
      gst_util_set_object_arg(G_OBJECT(scaling), "method", shrinks ? "nearest-neighbour" : "bilinear");
    GstCaps* between = shrinksFar ? sized(nullptr) : gst_caps_new_empty_simple("video/x-raw");
    GstCaps* out = shown ? sized("BGRx") : gst_caps_new_empty_simple("video/x-raw");
    // Each filter asks upstream to negotiate again; the next frame comes at the new size.
    g_object_set(shrunk, "caps", between, nullptr);
    g_object_set(filter, "caps", out, nullptr);
    gst_caps_unref(between);
    gst_caps_unref(out);
  }
  for (GstElement* element : elements)
    if (element) gst_object_unref(element);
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
  GstSample* source = nullptr;
  {
    std::lock_guard lock(m_mutex);
    // Unscaled, the sink's frame is the decoded one itself.
    if (m_pending && sample && gst_sample_get_buffer(m_pending) != gst_sample_get_buffer(sample))
      source = gst_sample_ref(m_pending);
  }
  std::shared_ptr<const DecodedFrame> frame = DecodedFrame::FromSample(sample);
  if (!frame) {
    if (source) gst_sample_unref(source);
    return;
  }
  std::shared_ptr<const DecodedFrame> decoded = source ? DecodedFrame::FromSample(source) : frame;
  if (!decoded) decoded = frame;
  {
    std::lock_guard lock(m_mutex);
    // The frames they replace go once the last painter lets go of them, outside the lock.
    std::swap(m_newest, frame);
    std::swap(m_newestDecoded, decoded);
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
  return m_newestDecoded ? m_newestDecoded->DisplaySize() : CSize();
}

GstVideoOutput::Frames GstVideoOutput::NewestFrames() const {
  std::lock_guard lock(m_mutex);
  return Frames{m_newest, m_newestDecoded};
}

HRESULT GstVideoOutput::GetCurrentImage(LONG* bufferSize, LONG* image) const {
  if (!bufferSize) return E_POINTER;
  // The grab is of the picture itself, not of the window's copy of it.
  std::shared_ptr<const DecodedFrame> frame = NewestFrames().decoded;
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
