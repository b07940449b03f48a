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

// The server error number that says why a network source failed, or 0 when the server gave no
// reason the user is told apart: 47 (authentication failed) for an HTTP 401, 403 or 407.
// `details` is the error message's detail structure, which the HTTP source fills with the status.
LONG ServerDetailFromGstError(const GError* error, const GstStructure* details);

}  // namespace plat
