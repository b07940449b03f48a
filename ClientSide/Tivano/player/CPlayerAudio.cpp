// The audio track (which channels play, through the balance) and the karaoke track (which of two
// mono programs the MPEG audio decoder plays). A failed attempt leaves -1, which the control
// shows as disabled menu items; nothing is reported.
#include "player/CPlayer.h"

namespace {

constexpr OLECHAR kMpegAudioDecoder[] = "MPEG Audio Decoder";

}  // namespace

void CPlayer::SetAudioTrack(int nTrack) {
  if (!m_pGraph) return;
  m_nAudioTrack = -1;
  CComPtr<IBasicAudio> audio = GraphInterface<IBasicAudio>();
  if (!audio) return;
  const LONG lBalance = nTrack == 1 ? -10000 : nTrack == 2 ? 10000 : 0;
  if (SUCCEEDED(audio->put_Balance(lBalance))) m_nAudioTrack = nTrack;
}

void CPlayer::SetKaraokeTrack(int nTrack) {
  if (!m_pGraph) return;
  m_nKaraokeTrack = -1;
  CComPtr<IBaseFilter> filter;
  if (FAILED(m_pGraph->FindFilterByName(kMpegAudioDecoder, &filter)) || !filter) return;
  CComPtr<IMpegAudioDecoder> decoder;
  if (FAILED(filter.QueryInterface(&decoder))) return;
  const ULONG ulMode = nTrack == 1   ? AM_MPEG_AUDIO_DUAL_LEFT
                       : nTrack == 2 ? AM_MPEG_AUDIO_DUAL_RIGHT
                                     : AM_MPEG_AUDIO_DUAL_MERGE;
  decoder->put_DualMode(ulMode);
  m_nKaraokeTrack = nTrack;
}
