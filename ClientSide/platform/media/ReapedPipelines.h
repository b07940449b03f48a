#pragma once
// Waiting for the pipelines of released graphs to go down (PipelineReaper.h takes them down), for
// code that must know that no streaming thread of theirs runs on. Safe from any thread.
#include "platform/core/Types.h"

namespace plat {

// Returns true once every pipeline handed over before the call is down and released; false when
// `timeoutMs` passed first.
bool WaitForReapedPipelines(DWORD timeoutMs = INFINITE);

}  // namespace plat
