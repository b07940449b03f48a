/*
 * Passes volume, balance and the named decoder filter on to the rendered medium's audio output,
 * and reports why an open failed. The audio calls go through RenderedAudio, which copies the
 * shared pointer under m_mutex; the output is then used with the lock released and stays alive
 * even if the graph drops it meanwhile.
 */
#include <cstring>

#include "platform/media/GstAudioOutput.h"
#include "platform/media/GstGraph.h"
#include "platform/media/GstMpegAudioFilter.h"
#include "platform/media/MediaErrors.h"

// The graph's audio calls and the reasons for a failure, beside the rest of the graph.
namespace plat {

HRESULT GstGraph::FindFilterByName(LPCOLESTR name, IBaseFilter** filter) {
  if (!name || !filter) return E_POINTER;
  *filter = nullptr;
  std::shared_ptr<GstAudioOutput> audio = RenderedAudio();
  if (std::strcmp(name, "MPEG Audio Decoder") != 0 || !audio || !audio->HasMpegAudio())
    return VFW_E_NOT_FOUND;
  return CreateComInstance<GstMpegAudioFilter>(IID_IBaseFilter, reinterpret_cast<void**>(filter),
                                               std::move(audio));
}

std::shared_ptr<GstAudioOutput> GstGraph::RenderedAudio() {
  std::lock_guard lock(m_mutex);
  return m_rendered && m_audio && m_audio->HasAudio() ? m_audio : nullptr;
}

HRESULT GstGraph::put_Volume(LONG volume) {
  std::shared_ptr<GstAudioOutput> audio = RenderedAudio();
  return audio ? audio->SetVolume(volume) : E_NOTIMPL;
}

HRESULT GstGraph::put_Balance(LONG balance) {
  std::shared_ptr<GstAudioOutput> audio = RenderedAudio();
  return audio ? audio->SetBalance(balance) : E_NOTIMPL;
}

HRESULT GstGraph::get_ServerError(LONG* detail) {
  if (!detail) return E_POINTER;
  std::lock_guard lock(m_mutex);
  *detail = m_serverError;
  return S_OK;
}

// An empty detail gives S_OK with a null string, so callers must test the text as well as the
// result. The allocated string is the caller's to free.
HRESULT GstGraph::get_ErrorDetail(BSTR* text) {
  if (!text) return E_POINTER;
  std::lock_guard lock(m_mutex);
  *text = m_failureDetail.empty() ? nullptr : SysAllocString(m_failureDetail.c_str());
  return S_OK;
}

}  // namespace plat
