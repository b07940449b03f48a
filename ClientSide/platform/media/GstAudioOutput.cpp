#include "platform/media/GstAudioOutput.h"

#include <gst/audio/audio.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/media/AudioLibraryQuiet.h"
#include "platform/media/GstThreadCrossing.h"
#include "platform/media/MediaTrace.h"

namespace plat {

namespace {

// The selector and the balance work on interleaved floats. Mono becomes stereo, so the balance
// can play it on one side; every other layout keeps its channels (5.1 stays 5.1 up to the
// output, which mixes it down only when its device cannot take it).
constexpr const char* kSelectorCaps =
    "audio/x-raw,format=F32LE,layout=interleaved,channels=2;"
    "audio/x-raw,format=F32LE,layout=interleaved,channels=[3,64]";

constexpr const char* kNoOutputTrace = "No audio output could be opened: playing on without sound";

// autoaudiosink settles, when no device answers, on a fake sink of its own that keeps the clock.
bool FellBackToFakeSink(GstElement* sink) {
  if (!GST_IS_BIN(sink)) return false;
  bool fake = false;
  GstIterator* children = gst_bin_iterate_recurse(GST_BIN(sink));
  GValue item = G_VALUE_INIT;
  while (!fake && gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
    GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
    fake = factory && std::strcmp(GST_OBJECT_NAME(factory), "fakesink") == 0;
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(children);
  return fake;
}

enum class SinkTrial { Opened, FellBack, Failed };

// Tries a sink on its own: an output that cannot open its device fails to reach READY, and
// autoaudiosink picks its device there. The sink goes back to NULL before it is handed out, so
// whoever drops it owes it nothing.
SinkTrial TrySink(GstElement* sink, bool automatic) {
  if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    gst_element_set_state(sink, GST_STATE_NULL);
    return SinkTrial::Failed;
  }
  const bool fellBack = automatic && FellBackToFakeSink(sink);
  gst_element_set_state(sink, GST_STATE_NULL);
  return fellBack ? SinkTrial::FellBack : SinkTrial::Opened;
}

// The bin JOV_AUDIO_SINK describes, else autoaudiosink (`automatic`); null when the description
// does not parse.
GstElement* MakeConfiguredSink(bool& automatic) {
  automatic = false;
  if (const char* description = std::getenv("JOV_AUDIO_SINK"); description && *description) {
    GError* raw = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description, TRUE, &raw);
    GErrorPtr error(raw);
    if (bin && !error) return bin;
    if (bin) gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  automatic = true;
  QuietAudioLibraries();
  return gst_element_factory_make("autoaudiosink", nullptr);
}

// The sink the audio plays into, a new non-floating reference. Playback must go on where no
// audio output opens (a machine without a sound device), timed by a sink that keeps the clock.
GstElementPtr MakeSink() {
  bool automatic = false;
  GstElement* made = MakeConfiguredSink(automatic);
  GstElementPtr sink(made ? GST_ELEMENT(gst_object_ref_sink(made)) : nullptr);
  const SinkTrial trial = sink ? TrySink(sink.get(), automatic) : SinkTrial::Failed;
  if (trial != SinkTrial::Opened) {
    WriteMediaTrace(kNoOutputTrace);
    SayNoAudioOutput();
  }
  if (trial != SinkTrial::Failed) return sink;
  GstElement* fake = gst_element_factory_make("fakesink", nullptr);
  if (!fake) return nullptr;
  g_object_set(fake, "sync", TRUE, nullptr);
  return GstElementPtr(GST_ELEMENT(gst_object_ref_sink(fake)));
}

// The gain of a level in hundredths of a decibel; -10000 is silence itself.
double GainOf(LONG level) { return level <= -10000 ? 0.0 : std::pow(10.0, level / 2000.0); }

bool IsMpegAudioDecoder(GstElementFactory* factory) {
  const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
  if (!klass || !std::strstr(klass, "Decoder") || !std::strstr(klass, "Audio")) return false;
  GstCaps* mpeg = gst_caps_from_string("audio/mpeg, mpegversion=(int)1");
  bool found = false;
  for (const GList* item = gst_element_factory_get_static_pad_templates(factory); item && !found;
       item = item->next) {
    auto* padTemplate = static_cast<GstStaticPadTemplate*>(item->data);
    if (padTemplate->direction != GST_PAD_SINK) continue;
    GstCaps* caps = gst_static_pad_template_get_caps(padTemplate);
    found = gst_caps_can_intersect(caps, mpeg);
    gst_caps_unref(caps);
  }
  gst_caps_unref(mpeg);
  return found;
}

bool IsLeftPosition(GstAudioChannelPosition position) {
  switch (position) {
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_REAR_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_REAR_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_SIDE_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_WIDE_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_SURROUND_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_BOTTOM_FRONT_LEFT:
      return true;
    default:
      return false;
  }
}

bool IsRightPosition(GstAudioChannelPosition position) {
  switch (position) {
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_SIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_WIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_SURROUND_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_BOTTOM_FRONT_RIGHT:
      return true;
    default:
      return false;
  }
}

}  // namespace

// What the streaming threads read and write, all atomics: the settings the graph's calls make
// and the layout of the stream now playing.
struct GstAudioOutput::Stream {
  std::atomic<ULONG> dualMode{AM_MPEG_AUDIO_DUAL_MERGE};
  // The stream now playing carries two mono programs (its channel mode is dual channel).
  std::atomic<bool> dualChannel{false};
  std::atomic<bool> hasAudio{false};
  std::atomic<bool> mpegDecoder{false};
  // The balance's gain on each side; the louder side stays at 1.
  std::atomic<float> leftGain{1};
  std::atomic<float> rightGain{1};
  // The stream's layout: its channel count and which channels (bit i: channel i) are on each
  // side. A centre or low-frequency channel is on neither and keeps its level.
  std::atomic<int> channels{2};
  std::atomic<uint64_t> leftChannels{1};
  std::atomic<uint64_t> rightChannels{2};

  void TakeLayout(GstCaps* caps);
  void Process(GstBuffer* buffer);
};

void GstAudioOutput::Stream::TakeLayout(GstCaps* caps) {
  GstAudioInfo info;
  if (!caps || !gst_audio_info_from_caps(&info, caps)) return;
  const int count = GST_AUDIO_INFO_CHANNELS(&info);
  uint64_t left = 0, right = 0;
  // Two channels without positions are left and right.
  const bool unpositioned = GST_AUDIO_INFO_IS_UNPOSITIONED(&info);
  for (int i = 0; i < count && i < 64; ++i) {
    const GstAudioChannelPosition position = GST_AUDIO_INFO_POSITION(&info, i);
    if ((unpositioned && count == 2 && i == 0) || IsLeftPosition(position)) left |= uint64_t{1} << i;
    if ((unpositioned && count == 2 && i == 1) || IsRightPosition(position)) right |= uint64_t{1} << i;
  }
  channels = count;
  leftChannels = left;
  rightChannels = right;
}

// Plays one program of a two-program stream on both speakers, or both programs mixed, and
// attenuates the quieter side of the balance. The samples are copied out and back by GStreamer
// itself: the decoder filled the buffer on another thread and handed it over through GLib's
// locks, an order only GStreamer's own copies can be trusted to keep under every build.
void GstAudioOutput::Stream::Process(GstBuffer* buffer) {
  const int count = channels;
  const bool select = dualChannel && count == 2;
  const float leftLevel = leftGain, rightLevel = rightGain;
  if (count <= 0 || (!select && leftLevel == 1 && rightLevel == 1)) return;
  std::vector<float> samples(gst_buffer_get_size(buffer) / sizeof(float));
  const size_t bytes = samples.size() * sizeof(float);
  if (gst_buffer_extract(buffer, 0, samples.data(), bytes) != bytes) return;
  const ULONG mode = dualMode;
  const uint64_t left = leftChannels, right = rightChannels;
  const auto frameSize = static_cast<size_t>(count);
  for (size_t frame = 0; frame + frameSize <= samples.size(); frame += frameSize) {
    if (select) {
      float& first = samples[frame];
      float& second = samples[frame + 1];
      if (mode == AM_MPEG_AUDIO_DUAL_LEFT)
        second = first;
      else if (mode == AM_MPEG_AUDIO_DUAL_RIGHT)
        first = second;
      else
        first = second = (first + second) / 2;
    }
    for (size_t i = 0; i < frameSize && i < 64; ++i) {
      if (left & (uint64_t{1} << i)) samples[frame + i] *= leftLevel;
      if (right & (uint64_t{1} << i)) samples[frame + i] *= rightLevel;
    }
  }
  gst_buffer_fill(buffer, 0, samples.data(), bytes);
}


gpointer GstAudioOutput::NewStreamReference(const std::shared_ptr<Stream>& stream) {
  auto* reference = new std::shared_ptr<Stream>(stream);
  CrossGLibThreads();
  return reference;
}

void GstAudioOutput::DeleteStreamReference(gpointer reference) {
  CrossGLibThreads();
  delete static_cast<std::shared_ptr<Stream>*>(reference);
}

std::unique_ptr<GstAudioOutput> GstAudioOutput::Create() {
  GstElementPtr sink = MakeSink();
  if (!sink) return nullptr;
  const char* names[] = {"audioconvert", "capsfilter", "volume", "audioconvert", "audioresample"};
  GstElement* chain[std::size(names)] = {};
  bool complete = true;
  for (size_t i = 0; i < std::size(names); ++i)
    complete = (chain[i] = gst_element_factory_make(names[i], nullptr)) && complete;
  if (!complete) {
    for (GstElement* element : chain)
      if (element) gst_object_unref(gst_object_ref_sink(element));
    return nullptr;
  }
  GstElementPtr bin(GST_ELEMENT(gst_object_ref_sink(gst_bin_new("jov-audio"))));
  GstCaps* caps = gst_caps_from_string(kSelectorCaps);
  g_object_set(chain[1], "caps", caps, nullptr);
  gst_caps_unref(caps);
  for (GstElement* element : chain) gst_bin_add(GST_BIN(bin.get()), element);
  // The sink is no longer floating, so the bin takes a reference of its own; one more from us
  // would outlive the bin and keep the sink, its pad and the bin's bus for the rest of the run.
  gst_bin_add(GST_BIN(bin.get()), sink.get());
  bool linked = true;
  for (size_t i = 0; i + 1 < std::size(names); ++i)
    linked = gst_element_link(chain[i], chain[i + 1]) && linked;
  linked = gst_element_link(chain[std::size(names) - 1], sink.get()) && linked;
  GstPad* target = gst_element_get_static_pad(chain[0], "sink");
  const bool ghosted = gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", target));
  gst_object_unref(target);
  if (!linked || !ghosted) return nullptr;

  std::unique_ptr<GstAudioOutput> output(
      new GstAudioOutput(RefElement(bin.get()), RefElement(chain[2])));
  GstPad* selected = gst_element_get_static_pad(chain[1], "src");
  gst_pad_add_probe(
      selected, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
      &GstAudioOutput::OnProbe, NewStreamReference(output->m_stream), &DeleteStreamReference);
  gst_object_unref(selected);
  return output;
}

GstAudioOutput::GstAudioOutput(GstElementPtr bin, GstElementPtr volume)
    : m_bin(std::move(bin)),
      m_volume(std::move(volume)),
      m_stream(std::make_shared<Stream>()) {}

GstAudioOutput::~GstAudioOutput() = default;

GstElementPtr GstAudioOutput::Bin() const { return RefElement(m_bin.get()); }

void GstAudioOutput::WatchDecoders(GstElement* playbin) {
  g_signal_connect_data(
      playbin, "element-setup", G_CALLBACK(&GstAudioOutput::OnElementSetup), NewStreamReference(m_stream),
      [](gpointer reference, GClosure*) { DeleteStreamReference(reference); }, GConnectFlags{});
}

void GstAudioOutput::OnElementSetup(GstElement*, GstElement* element, gpointer reference) {
  CrossGLibThreads();
  Stream& stream = **static_cast<std::shared_ptr<Stream>*>(reference);
  GstElementFactory* factory = gst_element_get_factory(element);
  if (factory && IsMpegAudioDecoder(factory)) stream.mpegDecoder = true;
}

GstPadProbeReturn GstAudioOutput::OnProbe(GstPad*, GstPadProbeInfo* info, gpointer reference) {
  CrossGLibThreads();
  Stream& stream = **static_cast<std::shared_ptr<Stream>*>(reference);
  if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
    if (!stream.dualChannel && stream.leftGain == 1 && stream.rightGain == 1) return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(gst_pad_probe_info_get_buffer(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    stream.Process(buffer);
    return GST_PAD_PROBE_OK;
  }
  GstEvent* event = gst_pad_probe_info_get_event(info);
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_STREAM_START:
      stream.dualChannel = false;
      break;
    case GST_EVENT_CAPS: {
      GstCaps* caps = nullptr;
      gst_event_parse_caps(event, &caps);
      stream.TakeLayout(caps);
      stream.hasAudio = true;
      break;
    }
    case GST_EVENT_TAG: {
      GstTagList* tags = nullptr;
      gst_event_parse_tag(event, &tags);
      gchar* mode = nullptr;
      // The MPEG audio parser names the stream's channel mode with a fixed token.
      if (tags && gst_tag_list_get_string(tags, "channel-mode", &mode)) {
        stream.dualChannel = std::strcmp(mode, "dual-channel") == 0;
        g_free(mode);
      }
      break;
    }
    default:
      break;
  }
  return GST_PAD_PROBE_OK;
}

bool GstAudioOutput::HasAudio() const { return m_stream->hasAudio; }
bool GstAudioOutput::HasMpegAudio() const { return m_stream->hasAudio && m_stream->mpegDecoder; }

HRESULT GstAudioOutput::SetVolume(LONG volume) {
  if (volume < -10000 || volume > 0) return E_INVALIDARG;
  g_object_set(m_volume.get(), "volume", GainOf(volume), nullptr);
  return S_OK;
}

HRESULT GstAudioOutput::SetBalance(LONG balance) {
  if (balance < -10000 || balance > 10000) return E_INVALIDARG;
  // The quieter side is attenuated by |balance| hundredths of a decibel; the louder one stays.
  const auto quieter = static_cast<float>(GainOf(-std::abs(balance)));
  m_stream->leftGain = balance > 0 ? quieter : 1.0f;
  m_stream->rightGain = balance < 0 ? quieter : 1.0f;
  return S_OK;
}

HRESULT GstAudioOutput::SetDualMode(ULONG mode) {
  if (mode != AM_MPEG_AUDIO_DUAL_MERGE && mode != AM_MPEG_AUDIO_DUAL_LEFT && mode != AM_MPEG_AUDIO_DUAL_RIGHT)
    return E_INVALIDARG;
  m_stream->dualMode = mode;
  return S_OK;
}

}  // namespace plat
