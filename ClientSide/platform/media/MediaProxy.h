#pragma once
// Which proxy the media source goes through for a locator. The rules (http_proxy, https_proxy,
// no_proxy ...) belong to the control, whose fetcher follows them; the layer cannot read the
// control's code, so the control installs its decision here and the graph hands it to each
// network source (GstSourceProxy). Without one installed the HTTP source keeps its own habit
// (http_proxy alone, for every scheme and host). Any thread; the chooser must be callable from
// any thread.
#include <optional>
#include <string>

#include "platform/core/Types.h"

namespace plat {

struct MediaProxy {
  std::string host;
  WORD port = 0;
  std::string user;      // empty: the proxy asks for no credentials
  std::string password;
};

// The proxy for a URL of that scheme ("http", "https") and host; nullopt to go direct.
using MediaProxyChooser = std::optional<MediaProxy> (*)(const std::string& scheme, const std::string& host);

// Installs the chooser (nullptr: none) and answers the one it replaces.
MediaProxyChooser SetMediaProxyChooser(MediaProxyChooser chooser);
// The chooser installed now, or nullptr.
MediaProxyChooser InstalledMediaProxyChooser();

}  // namespace plat
