#pragma once
// Turns the errors GStreamer reports while a medium opens or plays into the graph's HRESULTs,
// from the error's domain and code alone (message texts are for people and change between
// versions). Pure functions; any thread.
#include <gst/gst.h>

#include "platform/core/Types.h"
#include "platform/media/SourceKind.h"

namespace plat {

// Whether the source element itself posted the error, or an element downstream of it.
enum class ErrorOrigin { SourceElement, Downstream };

HRESULT HResultFromGstError(const GError* error, SourceKind source, ErrorOrigin origin);

}  // namespace plat
