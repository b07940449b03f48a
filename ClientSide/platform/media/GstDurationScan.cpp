#include "platform/media/GstDurationScan.h"

#include "platform/core/Clock.h"
#include "platform/media/GstHandles.h"
#include "platform/media/GstThreadCrossing.h"
#include "platform/media/PipelineReaper.h"

namespace plat {

namespace {

// The first parser of the pipeline that frames bytes of a known total: its estimate of their
// time, from the frames it has seen, and that total.
GstElementPtr FindByteParser(GstElement* pipeline, gint64& totalBytes, gint64& estimate) {
  GstElementPtr found;
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  while (!found && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    GstPad* input = IsOfElementClass(element, "Parser") ? gst_element_get_static_pad(element, "sink") : nullptr;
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

// The first demuxer of the pipeline: that of a container without a length in its header (an MPEG
// transport stream) whose demuxer tells none either.
GstElementPtr FindDemuxer(GstElement* pipeline) {
  GstElementPtr found;
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  while (!found && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    if (IsOfElementClass(element, "Demux")) found = RefElement(element);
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
  if (!parser) {
    // Only a read through to the end tells a demuxed stream's length; a network one is not
    // fetched twice.
    GstElementPtr demuxer = source == SourceKind::LocalFile ? FindDemuxer(pipeline) : nullptr;
    return demuxer ? Scan(demuxer.get(), uri, -1) : -1;
  }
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
  GstElementPtr scan(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
  for (GstElement* element : {source, reader}) {
    if (element) gst_bin_add(GST_BIN(scan.get()), element);
  }
  if (!source || !reader || !gst_element_link(source, reader)) return -1;
  CrossGLibThreads();
  if (GstPad* output = gst_element_get_static_pad(reader, "src")) {
    WatchOutput(output);
    gst_object_unref(output);
  } else {
    // A demuxer's streams appear as it reads them.
    g_signal_connect_data(reader, "pad-added", G_CALLBACK(&GstDurationScan::OnOutputAdded),
                          new std::shared_ptr<GstDurationScan>(shared_from_this()),
                          [](gpointer reference, GClosure*) { ReleaseReference(reference); }, GConnectFlags{});
  }
  GstBusPtr bus(gst_element_get_bus(scan.get()));
  gst_bus_set_sync_handler(bus.get(), &GstDurationScan::OnScanMessage,
                           new std::shared_ptr<GstDurationScan>(shared_from_this()), &GstDurationScan::ReleaseReference);

  const bool started = gst_element_set_state(scan.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  std::unique_lock lock(m_mutex);
  if (started) BlockUntil(lock, m_changed, DeadlineAfter(kBoundMs), [&] { return m_finished || m_cancelled; });
  const GstClockTime start = m_start;
  const GstClockTime end = m_end;
  const guint64 bytes = m_bytes;
  const bool read = m_read;
  lock.unlock();
  // Whoever waited here may be an open that was given up: the reaper takes the scan down.
  ReapPipeline(std::move(scan));
  if (end <= start || bytes == 0) return -1;
  if (read) return Seconds(end - start);
  if (totalBytes <= 0) return -1;
  return Seconds(end - start) * static_cast<double>(totalBytes) / static_cast<double>(bytes);
}

void GstDurationScan::WatchOutput(GstPad* output) {
  // Every buffer is dropped once seen: the scan needs no sink, and nothing waits for a clock.
  gst_pad_add_probe(output, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &GstDurationScan::OnParsed, new std::shared_ptr<GstDurationScan>(shared_from_this()),
                    &GstDurationScan::ReleaseReference);
}

void GstDurationScan::OnOutputAdded(GstElement*, GstPad* pad, gpointer reference) {
  CrossGLibThreads();
  if (GST_PAD_IS_SRC(pad)) (*static_cast<std::shared_ptr<GstDurationScan>*>(reference))->WatchOutput(pad);
}

GstPadProbeReturn GstDurationScan::OnParsed(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  CrossGLibThreads();
  GstDurationScan& scan = **static_cast<std::shared_ptr<GstDurationScan>*>(reference);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer* buffer = gst_pad_probe_info_get_buffer(info);
    const GstClockTime start = GST_BUFFER_PTS(buffer);
    // A demuxer's packets may carry no length; then the last one's start stands for the end.
    const GstClockTime length = GST_CLOCK_TIME_IS_VALID(GST_BUFFER_DURATION(buffer)) ? GST_BUFFER_DURATION(buffer) : 0;
    std::lock_guard lock(scan.m_mutex);
    if (GST_CLOCK_TIME_IS_VALID(start)) {
      // A transport stream's clock starts where its recording began, not at 0.
      if (!GST_CLOCK_TIME_IS_VALID(scan.m_start) || start < scan.m_start) scan.m_start = start;
      if (start + length > scan.m_end) scan.m_end = start + length;
    }
    scan.m_bytes += gst_buffer_get_size(buffer);
    return GST_PAD_PROBE_DROP;
  }
  // A demuxer ends all its streams at once, after its last packet.
  if (GST_EVENT_TYPE(gst_pad_probe_info_get_event(info)) == GST_EVENT_EOS) scan.Finish(true);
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
