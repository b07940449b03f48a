#pragma once
// The MPEG audio decoder filter's own interface, asked for on the filter that
// IFilterGraph::FindFilterByName("MPEG Audio Decoder") finds when the audio is MPEG audio.
// Any thread; the choice takes effect while playing.
#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"

inline constexpr IID IID_IMpegAudioDecoder = {
    0xB45DD570, 0x3C77, 0x11D1, {0xAB, 0xE1, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75}};

struct IMpegAudioDecoder : IUnknown {
  // One of AM_MPEG_AUDIO_DUAL_MERGE, _LEFT or _RIGHT; E_INVALIDARG for any other value.
  virtual HRESULT STDMETHODCALLTYPE put_DualMode(ULONG dualMode) = 0;

 protected:
  ~IMpegAudioDecoder() = default;
};
PLAT_DECLARE_INTERFACE(IMpegAudioDecoder, IID_IMpegAudioDecoder, IUnknown);
