/*
 * Holds one process-wide chooser pointer, swapped and read atomically without a lock.
 */
#include "platform/media/MediaProxy.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<MediaProxyChooser> g_chooser{nullptr};

}  // namespace

// Swaps in one step, so concurrent installs lose no predecessor.
MediaProxyChooser SetMediaProxyChooser(MediaProxyChooser chooser) { return g_chooser.exchange(chooser); }

MediaProxyChooser InstalledMediaProxyChooser() { return g_chooser.load(); }

}  // namespace plat
