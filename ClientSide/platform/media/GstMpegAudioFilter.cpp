/*
 * Passes the dual-mode choice straight to the shared audio output and returns that output's own
 * result.
 */
#include "platform/media/GstMpegAudioFilter.h"

#include "platform/media/GstAudioOutput.h"

namespace plat {

GstMpegAudioFilter::GstMpegAudioFilter(std::shared_ptr<GstAudioOutput> output)
    : m_output(std::move(output)) {}

HRESULT GstMpegAudioFilter::put_DualMode(ULONG dualMode) { return m_output->SetDualMode(dualMode); }

}  // namespace plat
