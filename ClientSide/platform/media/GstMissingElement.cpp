/*
 * Decides whether a missing-plug-in message fails the open, and words the reason. A missing
 * decoder is let pass when its caps name a caption format; other kinds of element, and decoders
 * whose caps cannot be read, yield the text.
 */
#include "platform/media/GstMissingElement.h"

#include <gst/pbutils/missing-plugins.h>

#include <cstring>

#include "platform/media/GstHandles.h"

namespace plat {

namespace {

// Captions of these kinds are an extra of the medium; without their decoder it plays on.
bool IsSubtitleKind(const char* media) {
  // Matched as prefixes: "text/x-raw" passes through "text/".
  for (const char* prefix : {"text/", "subpicture/", "subtitle/", "application/x-ssa", "application/x-ass",
                             "application/x-subtitle", "application/x-teletext"})
    if (std::strncmp(media, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

}  // namespace

std::optional<std::string> MissingElementThatFailsOpen(GstMessage* message) {
  if (!message || !gst_is_missing_plugin_message(message)) return std::nullopt;
  const GstStructure* missing = gst_message_get_structure(message);
  const char* type = gst_structure_get_string(missing, "type");
  if (type && std::strcmp(type, "decoder") == 0) {
    GstCaps* caps = nullptr;
    if (gst_structure_get(missing, "detail", GST_TYPE_CAPS, &caps, nullptr) && caps) {
      // Only the first structure is judged, and empty caps have none to ask for. Its name belongs
      // to the caps, so the test must finish before the unref below.
      const bool subtitle = gst_caps_get_size(caps) > 0 &&
                            IsSubtitleKind(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
      gst_caps_unref(caps);
      if (subtitle) return std::nullopt;
    }
  }
  GCharPtr description(gst_missing_plugin_message_get_description(message));
  return std::string("Missing element: ") + (description ? description.get() : "unknown");
}

}  // namespace plat
