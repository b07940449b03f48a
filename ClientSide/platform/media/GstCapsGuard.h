#pragma once
// Keeps the caps no sane medium has away from the decoders: a crafted header (255 audio
// channels, a sample rate of 2^32-1 Hz, a picture 20480 pixels a side) brings some decoders and
// GStreamer's audio library down with the whole process. Every decodebin the playbin makes
// checks each new stream's caps before it picks a decoder for them; a stream that fails is left
// undecoded and named to the owner, whose open then fails. The check is pure (any thread); the
// owner's callback runs on a streaming thread.
#include <gst/gst.h>

#include <functional>
#include <optional>
#include <string>

namespace plat {

// The largest channel count the audio output takes (its caps end at 64, as GStreamer's channel
// positions do), the sample rates and picture sides a medium may have, and the fastest frame
// rate taken for real (a camera's fastest modes stay far below it).
inline constexpr int kMaxAudioChannels = 64;
inline constexpr int kMinSampleRate = 1;
inline constexpr int kMaxSampleRate = 768000;
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int kMaxFramesPerSecond = 100000;

// Why no decoder may see these caps, in the user's words ("Unsupported format: ..."), or
// nullopt when they are within what media have. Fields the caps leave out are not checked; a
// frame rate of 0/1 is GStreamer's mark of a variable rate and passes.
std::optional<std::string> RefusedCapsReason(const GstCaps* caps);

// Called with the reason once for each stream refused.
using CapsRefused = std::function<void(const std::string& reason)>;

// Installs the check on every decodebin that the playbin (or any bin inside it) makes from now
// on. The playbin keeps the callback until it is finalized.
void GuardDecoderCaps(GstElement* playbin, CapsRefused refused);

}  // namespace plat
