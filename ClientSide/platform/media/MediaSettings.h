#pragma once
// The settings the graph reads from the product's Settings key (reg/ProductSettings.h): read at
// each use, so a change applies to the next open. Any thread.
#include "platform/core/Types.h"

namespace plat {

inline constexpr DWORD kDefaultOpenTimeoutMs = 20000;
inline constexpr DWORD kDefaultSubtitles = 1;

// OpenTimeoutMs: how long RenderFile waits for a medium to preroll.
DWORD OpenTimeoutMs();
// Subtitles: whether a medium's subtitles are drawn over its picture (any value but 0).
bool SubtitlesShown();

}  // namespace plat
