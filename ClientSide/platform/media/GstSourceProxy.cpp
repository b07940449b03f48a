/*
 * Asks the installed chooser about the scheme and host of a URI and writes its answer into the
 * source's properties. An answer of no proxy is written too, whereas a URI that does not parse
 * leaves the source untouched.
 */
#include "platform/media/GstSourceProxy.h"

namespace plat {

std::string ProxyPropertyValue(const std::optional<MediaProxy>& proxy) {
  if (!proxy) return "direct://";
  // An address with colons (IPv6) is bracketed, as in any URL.
  const bool bracketed = proxy->host.find(':') != std::string::npos;
  return "http://" + (bracketed ? "[" + proxy->host + "]" : proxy->host) + ":" + std::to_string(proxy->port);
}

void UseChosenProxy(GstElement* source, const char* uri) {
  const MediaProxyChooser chooser = InstalledMediaProxyChooser();
  if (!chooser || !uri || !g_object_class_find_property(G_OBJECT_GET_CLASS(source), "proxy")) return;
  GstUri* parsed = gst_uri_from_string(uri);
  if (!parsed) return;
  const gchar* scheme = gst_uri_get_scheme(parsed);
  const gchar* host = gst_uri_get_host(parsed);
  // Both strings live inside the parsed URI, so they are used only before its unref.
  const bool known = scheme && host && *host;
  std::optional<MediaProxy> proxy;
  if (known) proxy = chooser(scheme, host);
  gst_uri_unref(parsed);
  if (!known) return;
  g_object_set(source, "proxy", ProxyPropertyValue(proxy).c_str(), nullptr);
  if (proxy && !proxy->user.empty())
    g_object_set(source, "proxy-id", proxy->user.c_str(), "proxy-pw", proxy->password.c_str(), nullptr);
}

}  // namespace plat
