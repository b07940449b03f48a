#pragma once
// Which URI a locator handed to RenderFile may open. Only two kinds reach GStreamer: local files,
// through the layer's path resolution, and HTTP(S) URLs in the case the user wrote them (from
// the case memory). Every other scheme is refused, so a locator can never open a camera, a
// network listener or standard input. Pure apart from reading the file system; any thread.
#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/media/GstErrorMap.h"

namespace plat {

// S_OK with the URI and the kind of source; INET_E_UNKNOWN_PROTOCOL for any scheme but HTTP(S);
// VFW_E_NOT_FOUND for a local path that resolves to no regular file.
HRESULT UriFromLocator(std::string_view locator, std::string& uri, SourceKind& kind);

}  // namespace plat
