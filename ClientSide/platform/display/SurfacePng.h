#pragma once
// Writes a surface as a PNG file through Cairo's PNG writer, for snapshots of what a presenter
// shows. The caller holds the surface's mutex if other threads may draw on it meanwhile.
#include <string>

#include "platform/core/Types.h"
#include "platform/gdi/Surface.h"

namespace plat {

// The path goes through the layer's path resolution. FALSE when the path does not resolve or
// the file cannot be written; an existing file is replaced as FileReplacement replaces it (and
// anything that is no regular file is refused).
BOOL WriteSurfacePng(const Surface& surface, const std::string& path);

}  // namespace plat
