#pragma once
// Owners for the GStreamer and GLib references the graph holds, so every path gives them back:
// GstObject references, GstMessage references, GError records and GLib strings. Plain RAII
// holders; each one is used by one thread at a time.
#include <gst/gst.h>

#include <memory>

namespace plat {

struct GstObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
  void operator()(gpointer block) const { g_free(block); }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GCharPtr = std::unique_ptr<gchar, GFree>;

// A new reference to an element that is already held elsewhere.
inline GstElementPtr RefElement(GstElement* element) {
  return GstElementPtr(element ? GST_ELEMENT(gst_object_ref(element)) : nullptr);
}

// Whether the element's factory puts it in the class named (say "Demux" or "Parser").
inline bool IsOfElementClass(GstElement* element, const char* klass) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* classes = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
  return classes && g_strstr_len(classes, -1, klass);
}

}  // namespace plat
