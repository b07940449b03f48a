#include "platform/media/GstPullMode.h"

#include "platform/media/GstHandles.h"

namespace plat {

namespace {

// Large enough to hold the test media and the start of any clip whole; a longer file is read
// through it with range requests.
constexpr guint64 kRingBufferBytes = 4 * 1024 * 1024;

bool ReadsAtRandom(GstElement* source) {
  GstQuery* query = gst_query_new_seeking(GST_FORMAT_BYTES);
  gboolean seekable = FALSE;
  if (gst_element_query(source, query)) gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
  gst_query_unref(query);
  gint64 length = -1;
  return seekable && gst_element_query_duration(source, GST_FORMAT_BYTES, &length) && length > 0;
}

// Runs on the source's streaming thread with its first buffer, after the source has connected
// and before the type finder behind it has seen any data: the decoding bin makes its queue when
// the type is found and reads the ring buffer's size then.
GstPadProbeReturn OnFirstBuffer(GstPad* pad, GstPadProbeInfo*, gpointer) {
  GstElementPtr source(gst_pad_get_parent_element(pad));
  if (!source) return GST_PAD_PROBE_REMOVE;
  GstObject* parent = gst_object_get_parent(GST_OBJECT(source.get()));
  if (!parent) return GST_PAD_PROBE_REMOVE;
  // Without a ring buffer the queue can only push. An Ogg demuxer that is pushed to finds the
  // duration by seeking near the end and back, and the flush of the seek back can hit a decoder
  // while it negotiates its caps from the stream headers, which fails the open ("Failed to
  // negotiate"). In pull mode the demuxer reads the end without flushing anyone. A stream of
  // unknown length cannot be pulled from, so it keeps the plain queue.
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(parent), "ring-buffer-max-size"))
    g_object_set(parent, "ring-buffer-max-size", ReadsAtRandom(source.get()) ? kRingBufferBytes : guint64{0},
                 nullptr);
  gst_object_unref(parent);
  return GST_PAD_PROBE_REMOVE;
}

}  // namespace

void OfferPullModeWhenRandomAccess(GstElement* source) {
  GstPad* pad = gst_element_get_static_pad(source, "src");
  if (!pad) return;
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnFirstBuffer, nullptr, nullptr);
  gst_object_unref(pad);
}

}  // namespace plat
