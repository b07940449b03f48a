#pragma once
// The audio branch of the GStreamer graph: a bin that playbin plays its audio into, carrying the
// dual-mono selector and the balance (on every channel of a side, whatever the layout) and the
// volume before the audio sink
// (autoaudiosink, or the bin JOV_AUDIO_SINK describes, or a clocked fake sink when no output
// opens). Owned by its graph through a shared pointer; the streaming threads hold the part they
// touch on their own. Any thread may call it.
#include <atomic>
#include <memory>

#include "platform/media/GstHandles.h"
#include "platform/media/MediaTypes.h"

namespace plat {

class GstAudioOutput {
 public:
  // The output with its bin, or null when an element it needs is not installed.
  static std::unique_ptr<GstAudioOutput> Create();
  ~GstAudioOutput();
  GstAudioOutput(const GstAudioOutput&) = delete;
  GstAudioOutput& operator=(const GstAudioOutput&) = delete;

  // The bin to hand playbin as its audio sink, a new reference.
  GstElementPtr Bin() const;
  // Watches the elements playbin makes, so the output knows when an MPEG audio decoder runs.
  void WatchDecoders(GstElement* playbin);

  // Whether audio has reached the bin / the audio is MPEG audio: settled once the medium has
  // prerolled.
  bool HasAudio() const;
  bool HasMpegAudio() const;

  // Hundredths of a decibel, -10000 (silence) to 0; E_INVALIDARG outside.
  HRESULT SetVolume(LONG volume);
  // -10000 (left only) to 10000 (right only), applied to every channel on the quieter side (a
  // centre channel keeps its level); E_INVALIDARG outside.
  HRESULT SetBalance(LONG balance);
  // AM_MPEG_AUDIO_DUAL_MERGE, _LEFT or _RIGHT, applied to the buffers that follow while playing;
  // E_INVALIDARG for any other value.
  HRESULT SetDualMode(ULONG mode);

 private:
  struct Stream;

  GstAudioOutput(GstElementPtr bin, GstElementPtr volume);
  static GstPadProbeReturn OnProbe(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  static void OnElementSetup(GstElement* playbin, GstElement* element, gpointer reference);
  static gpointer NewStreamReference(const std::shared_ptr<Stream>& stream);
  static void DeleteStreamReference(gpointer reference);

  const GstElementPtr m_bin;
  const GstElementPtr m_volume;
  // What the streaming threads read and write: atomics only, shared with them.
  const std::shared_ptr<Stream> m_stream;
};

}  // namespace plat
