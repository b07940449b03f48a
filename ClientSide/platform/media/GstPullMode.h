#pragma once
// Lets an HTTP source that the server serves with a length and byte ranges be read in pull mode,
// as a local file is, by giving the queue that playbin puts behind it a ring buffer; live streams
// keep the plain queue. Free functions on GStreamer objects; called from the source-setup signal.
#include <gst/gst.h>

namespace plat {

// `source` is the network source playbin has just made. Once it has connected, its decoding bin
// learns whether the answer can be read at random; only then does it ask for the ring buffer.
void OfferPullModeWhenRandomAccess(GstElement* source);

}  // namespace plat
