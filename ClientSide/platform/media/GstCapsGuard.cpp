/*
 * Hooks into playbin's element set-up and, for each decodebin it reports, into the moment that bin
 * asks whether to go on with a stream. There the stream's caps are tested structure by structure,
 * and the first value out of range becomes a text that goes to the owner's callback before the
 * stream is refused. No state is shared between the hooks: each signal connection owns a copy of
 * the callback, freed together with its closure.
 */
#include "platform/media/GstCapsGuard.h"

#include <cstring>

#include "platform/media/GstHandles.h"
#include "platform/media/GstThreadCrossing.h"

namespace plat {

namespace {

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

std::string Describe(const GstStructure* stream, const std::string& what) {
  return std::string("Unsupported format: ") + gst_structure_get_name(stream) + " with " + what;
}

std::optional<std::string> AudioReason(const GstStructure* stream) {
  int channels = 0;
  // The getter fails when the field is absent or holds a range or list instead of one int, so caps
  // that are not fixed yet pass here.
  if (gst_structure_get_int(stream, "channels", &channels) && (channels < 1 || channels > kMaxAudioChannels))
    return Describe(stream, std::to_string(channels) + " channels, beyond the " +
                                std::to_string(kMaxAudioChannels) + " an output takes");
  int rate = 0;
  // The field is a signed int, so a header's 2^32-1 arrives as -1 and is caught by the lower
  // bound.
  if (gst_structure_get_int(stream, "rate", &rate) && (rate < kMinSampleRate || rate > kMaxSampleRate))
    return Describe(stream, "a sample rate of " + std::to_string(rate) + " Hz, outside 1 Hz to 768 kHz");
  return std::nullopt;
}

std::optional<std::string> PictureReason(const GstStructure* stream) {
  int width = 0;
  int height = 0;
  const bool hasWidth = gst_structure_get_int(stream, "width", &width);
  const bool hasHeight = gst_structure_get_int(stream, "height", &height);
  // A side of 0 passes, as does 16384 itself; 16385 is refused.
  const auto outside = [](int side) { return side < 0 || side > kMaxPictureSide; };
  // A side the caps leave out is never the cause of a refusal, but the message shows it as 0.
  if ((hasWidth && outside(width)) || (hasHeight && outside(height)))
    return Describe(stream, "a picture of " + std::to_string(width) + "x" + std::to_string(height) + ", beyond " +
                                std::to_string(kMaxPictureSide) + " a side");
  int numerator = 0;
  int denominator = 1;
  // Multiplying instead of dividing keeps fractions exact: 30000/1001 compares 30000 with
  // 100100000 and passes, 200000/1 compares 200000 with 100000 and fails. The product needs 64
  // bits, since it outgrows an int from a denominator of 21475 on.
  if (gst_structure_get_fraction(stream, "framerate", &numerator, &denominator) &&
      (numerator < 0 || denominator <= 0 ||
       static_cast<gint64>(numerator) > static_cast<gint64>(kMaxFramesPerSecond) * denominator))
    return Describe(stream, "a frame rate of " + std::to_string(numerator) + "/" + std::to_string(denominator) +
                                " a second, which no medium has");
  return std::nullopt;
}

struct Guard {
  CapsRefused refused;
};

void DeleteGuard(gpointer guard, GClosure*) {
  CrossGLibThreads();
  delete static_cast<Guard*>(guard);
}

// decodebin stops at the first handler that answers FALSE, which exposes the stream as it is
// instead of finding it a decoder. The handlers playbin put there first have answered TRUE by
// the time this one runs (they say FALSE only for a stream a sink takes as it is).
gboolean OnAutoplugContinue(GstElement*, GstPad*, GstCaps* caps, gpointer reference) {
  CrossGLibThreads();
  const std::optional<std::string> reason = RefusedCapsReason(caps);
  if (!reason) return TRUE;
  static_cast<Guard*>(reference)->refused(*reason);
  return FALSE;
}

void OnElementSetup(GstElement*, GstElement* element, gpointer reference) {
  CrossGLibThreads();
  GstElementFactory* factory = gst_element_get_factory(element);
  // An element made without a factory has no name to compare.
  if (!factory || std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "decodebin") != 0) return;
  // The copy lets this handler outlive the playbin's own closure.
  g_signal_connect_data(element, "autoplug-continue", G_CALLBACK(&OnAutoplugContinue),
                        new Guard{static_cast<Guard*>(reference)->refused}, &DeleteGuard, GConnectFlags{});
}

}  // namespace

std::optional<std::string> RefusedCapsReason(const GstCaps* caps) {
  if (!caps) return std::nullopt;
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure* stream = gst_caps_get_structure(caps, i);
    const char* name = gst_structure_get_name(stream);
    // Other media types, such as text or a container, pass unchecked.
    std::optional<std::string> reason = StartsWith(name, "audio/")                                ? AudioReason(stream)
                                        : StartsWith(name, "video/") || StartsWith(name, "image/") ? PictureReason(stream)
                                                                                                    : std::nullopt;
    if (reason) return reason;
  }
  return std::nullopt;
}

void GuardDecoderCaps(GstElement* playbin, CapsRefused refused) {
  g_signal_connect_data(playbin, "element-setup", G_CALLBACK(&OnElementSetup), new Guard{std::move(refused)},
                        &DeleteGuard, GConnectFlags{});
}

}  // namespace plat
