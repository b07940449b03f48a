/*
 * Holds the trace writer in one atomic pointer.
 */
#include "platform/media/MediaTrace.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<MediaTraceWriter> g_writer{nullptr};

}  // namespace

MediaTraceWriter SetMediaTraceWriter(MediaTraceWriter writer) { return g_writer.exchange(writer); }

void WriteMediaTrace(const char* text) {
  // Loaded once, so a concurrent swap cannot null it before the call.
  if (const MediaTraceWriter writer = g_writer.load()) writer(text);
}

}  // namespace plat
