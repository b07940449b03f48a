#pragma once
// The "MPEG Audio Decoder" filter of the GStreamer graph, handed out by FindFilterByName while
// the medium's audio is MPEG audio: its put_DualMode picks the program of a two-program stream
// in the graph's audio output. Owned by its reference count (it keeps the output alive); any
// thread.
#include <memory>

#include "platform/com/ComObject.h"
#include "platform/media/GraphBuilder.h"
#include "platform/media/MpegAudioDecoder.h"

namespace plat {

class GstAudioOutput;

class GstMpegAudioFilter : public ComObject<IBaseFilter, IMpegAudioDecoder> {
 public:
  explicit GstMpegAudioFilter(std::shared_ptr<GstAudioOutput> output);

  HRESULT STDMETHODCALLTYPE put_DualMode(ULONG dualMode) override;

 private:
  const std::shared_ptr<GstAudioOutput> m_output;
};

}  // namespace plat
