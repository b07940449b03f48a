#pragma once
// What the pipeline says when no installed element can handle a part of the medium: decodebin
// posts a missing-plug-in message and plays on with the streams it can, so a clip whose video
// decoder is missing would open as sound alone. Pure; any thread.
#include <gst/gst.h>

#include <optional>
#include <string>

namespace plat {

// For a missing-plug-in message that must fail the open: the text that names what is missing,
// as the user's details of the error. nullopt for any other message, and for a missing
// subtitle decoder, whose medium still plays whole apart from its captions.
std::optional<std::string> MissingElementThatFailsOpen(GstMessage* message);

}  // namespace plat
