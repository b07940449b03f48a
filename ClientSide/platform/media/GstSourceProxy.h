#pragma once
// Hands a network source the proxy decision installed in MediaProxy for the URI it reads.
// Called from the graph's source-setup callback, on whichever thread GStreamer runs it.
#include <gst/gst.h>

#include <optional>
#include <string>

#include "platform/media/MediaProxy.h"

namespace plat {

// Gives an HTTP source (one with a "proxy" property) the installed chooser's decision for the
// URI; leaves it as it is when no chooser is installed or the URI has no host.
void UseChosenProxy(GstElement* source, const char* uri);

// The proxy property's value for a decision: "direct://" (GLib's word for no proxy, which the
// HTTP source hands on as it is, so its own http_proxy is not used) or "http://host:port". Pure.
std::string ProxyPropertyValue(const std::optional<MediaProxy>& proxy);

}  // namespace plat
