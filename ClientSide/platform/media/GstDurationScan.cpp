#include "platform/media/GstDurationScan.h"

#include "platform/core/Clock.h"
#include "platform/media/GstHandles.h"
#include "platform/media/GstThreadCrossing.h"
#include "platform/media/PipelineReaper.h"

namespace plat {

namespace {

bool IsParser(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
  return klass && g_strstr_len(klass, -1, "Parser");
}

// The first parser of the pipeline that frames bytes of a known total: its estimate of their
// time, from the frames it has seen, and that total.
GstElementPtr FindByteParser(GstElement* pipeline, gint64& totalBytes, gint64& estimate) {
  GstElementPtr found;
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  while (!found && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    GstPad* input = IsParser(element) ? gst_element_get_static_pad(element, "sink") : nullptr;
    GstPad* output = input ? gst_element_get_static_pad(element, "src") : nullptr;
    totalBytes = -1;
    estimate = -1;
    // A parser behind a demuxer is handed time, not bytes, and has no estimate to give.
    if (output && gst_pad_peer_query_duration(input, GST_FORMAT_BYTES, &totalBytes) && totalBytes > 0 &&
        gst_pad_query_convert(output, GST_FORMAT_BYTES, totalBytes, GST_FORMAT_TIME, &estimate) && estimate > 0)
      found = RefElement(element);
    if (output) gst_object_unref(output);
    if (input) gst_object_unref(input);
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(elements);
  return found;
}

double Seconds(guint64 nanoseconds) { return static_cast<double>(nanoseconds) / GST_SECOND; }

}  // namespace

double GstDurationScan::Measure(GstElement* pipeline, const std::string& uri, SourceKind source) {
  gint64 totalBytes = -1;
  gint64 estimate = -1;
  GstElementPtr parser = FindByteParser(pipeline, totalBytes, estimate);
  if (!parser) return -1;
  if (source == SourceKind::LocalFile) {
    const double scanned = Scan(parser.get(), uri, totalBytes);
    if (scanned > 0) return scanned;
  }
  return Seconds(static_cast<guint64>(estimate));
}

void GstDurationScan::Cancel() {
  std::lock_guard lock(m_mutex);
  m_cancelled = true;
  m_changed.NotifyAll();
}

void GstDurationScan::ReleaseReference(gpointer reference) {
  CrossGLibThreads();
  delete static_cast<std::shared_ptr<GstDurationScan>*>(reference);
}

double GstDurationScan::Scan(GstElement* parser, const std::string& uri, gint64 totalBytes) {
  GstElementFactory* factory = gst_element_get_factory(parser);
  GstElement* source = gst_element_make_from_uri(GST_URI_SRC, uri.c_str(), nullptr, nullptr);
  GstElement* reader = factory ? gst_element_factory_create(factory, nullptr) : nullptr;
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  GstElementPtr scan(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
  for (GstElement* element : {source, reader, sink}) {
    if (element) gst_bin_add(GST_BIN(scan.get()), element);
  }
  if (!source || !reader || !sink || !gst_element_link_many(source, reader, sink, nullptr)) return -1;
  g_object_set(sink, "sync", FALSE, nullptr);

  GstPad* output = gst_element_get_static_pad(reader, "src");
  if (!output) return -1;
  CrossGLibThreads();
  gst_pad_add_probe(output, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &GstDurationScan::OnParsed, new std::shared_ptr<GstDurationScan>(shared_from_this()),
                    &GstDurationScan::ReleaseReference);
  gst_object_unref(output);
  GstBusPtr bus(gst_element_get_bus(scan.get()));
  gst_bus_set_sync_handler(bus.get(), &GstDurationScan::OnScanMessage,
                           new std::shared_ptr<GstDurationScan>(shared_from_this()), &GstDurationScan::ReleaseReference);

  const bool started = gst_element_set_state(scan.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  std::unique_lock lock(m_mutex);
  if (started) BlockUntil(lock, m_changed, DeadlineAfter(kBoundMs), [&] { return m_finished || m_cancelled; });
  const GstClockTime end = m_end;
  const guint64 bytes = m_bytes;
  const bool read = m_read;
  lock.unlock();
  // Whoever waited here may be an open that was given up: the reaper takes the scan down.
  ReapPipeline(std::move(scan));
  if (end == 0 || bytes == 0) return -1;
  if (read) return Seconds(end);
  return Seconds(end) * static_cast<double>(totalBytes) / static_cast<double>(bytes);
}

GstPadProbeReturn GstDurationScan::OnParsed(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  CrossGLibThreads();
  GstDurationScan& scan = **static_cast<std::shared_ptr<GstDurationScan>*>(reference);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer* buffer = gst_pad_probe_info_get_buffer(info);
    const GstClockTime start = GST_BUFFER_PTS(buffer);
    const GstClockTime length = GST_BUFFER_DURATION(buffer);
    std::lock_guard lock(scan.m_mutex);
    if (GST_CLOCK_TIME_IS_VALID(start) && GST_CLOCK_TIME_IS_VALID(length) && start + length > scan.m_end)
      scan.m_end = start + length;
    scan.m_bytes += gst_buffer_get_size(buffer);
  } else if (GST_EVENT_TYPE(gst_pad_probe_info_get_event(info)) == GST_EVENT_EOS) {
    scan.Finish(true);
  }
  return GST_PAD_PROBE_OK;
}

GstBusSyncReply GstDurationScan::OnScanMessage(GstBus*, GstMessage* message, gpointer reference) {
  CrossGLibThreads();
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
    (*static_cast<std::shared_ptr<GstDurationScan>*>(reference))->Finish(false);
  // Nobody pops this bus; a message kept would keep the scan's pipeline alive.
  gst_message_unref(message);
  return GST_BUS_DROP;
}

void GstDurationScan::Finish(bool read) {
  std::lock_guard lock(m_mutex);
  if (m_finished) return;
  m_finished = true;
  m_read = read;
  m_changed.NotifyAll();
}

}  // namespace plat
