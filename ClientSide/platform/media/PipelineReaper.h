#pragma once
// Takes released pipelines down to the NULL state on a thread of its own. Stopping a pipeline
// waits for GStreamer's state lock and for its streaming threads, which a stalled network source
// can hold for long; whoever releases a graph (the window thread, mostly) must never wait for
// that. Any thread may hand a pipeline over; the reaper owns it from then on.
#include "platform/media/GstHandles.h"
#include "platform/media/ReapedPipelines.h"

namespace plat {

void ReapPipeline(GstElementPtr pipeline);

}  // namespace plat
