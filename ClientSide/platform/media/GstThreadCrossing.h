#pragma once
// GStreamer hands what the layer gives its callbacks to its own threads, and takes it back,
// through GLib's locks, which ThreadSanitizer cannot see. Each side calls CrossGLibThreads()
// before it touches what it was handed: stepping one process-wide counter states, where the tool
// can see it, the order those locks already give. Any thread.
#include <atomic>

namespace plat {

inline std::atomic<unsigned> g_glibCrossings{0};

inline void CrossGLibThreads() { g_glibCrossings.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace plat
