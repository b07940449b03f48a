#pragma once
// Which URI a locator handed to RenderFile may open. Only two kinds reach GStreamer: local files,
// through the layer's path resolution, and HTTP(S) URLs in the case the user wrote them (from
// the case memory). The system's streaming schemes are all served over HTTP; every other scheme
// is refused, so a locator can never open a camera, a network listener or standard input. Pure
// apart from reading the file system and the case memory; any thread.
#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/media/SourceKind.h"

namespace plat {

// S_OK with the URI and the kind of source; INET_E_UNKNOWN_PROTOCOL for a scheme no source here
// serves; VFW_E_NOT_FOUND for a local path that resolves to no regular file.
//   HTTP, HTTPS                     the URL itself
//   MMS, MSBD, IXS, IJS             a file served over HTTP: http:// and the rest of the locator
//   IJL, IXL                        a live stream served over HTTP (SourceKind::LiveStream)
//   MMSS, IXSS                      a file served over HTTPS: https:// and the rest
//   IJLS                            a live stream served over HTTPS
HRESULT UriFromLocator(std::string_view locator, std::string& uri, SourceKind& kind);

// Whether a source element GStreamer set up for `uri` may run: only HTTP(S) and local files.
bool IsAllowedSourceUri(std::string_view uri);

}  // namespace plat
