#include "media/CountedSink.h"

#include <gst/gst.h>

#include <atomic>

namespace mediatest {
namespace {

constexpr char kName[] = "jovcountedsink";
// Streaming threads and the reaper finalize sinks while the test thread reads the count.
std::atomic<int> g_live{0};
GObjectClass* g_parentClass = nullptr;

void Finalize(GObject* object) {
  --g_live;
  g_parentClass->finalize(object);
}

void ClassInit(gpointer klass, gpointer) {
  g_parentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = &Finalize;
}

void InstanceInit(GTypeInstance*, gpointer) { ++g_live; }

// The fake sink's type has no public header, so the subclass takes its sizes from the type system.
bool RegisterCountedSink() {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  GstElementFactory* factory = gst_element_factory_find("fakesink");
  if (!factory) return false;
  GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory));
  gst_object_unref(factory);
  if (!loaded) return false;
  const GType parent = gst_element_factory_get_element_type(GST_ELEMENT_FACTORY(loaded));
  gst_object_unref(loaded);
  GTypeQuery query{};
  g_type_query(parent, &query);
  const GType type = g_type_register_static_simple(parent, "JovCountedSink", query.class_size, &ClassInit,
                                                   query.instance_size, &InstanceInit, GTypeFlags{});
  return gst_element_register(nullptr, kName, GST_RANK_NONE, type);
}

}  // namespace

const char* CountedSinkName() {
  static const bool registered = RegisterCountedSink();
  return registered ? kName : nullptr;
}

int LiveCountedSinks() { return g_live; }

}  // namespace mediatest
