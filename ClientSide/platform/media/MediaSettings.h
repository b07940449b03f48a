#pragma once
// The settings the graph reads from the registry under
// HKEY_CURRENT_USER\Software\JOV\JOVPlayer1: read at each use, so a change applies to the next
// open. Any thread.
#include "platform/core/Types.h"

namespace plat {

// Settings\OpenTimeoutMs: how long RenderFile waits for a medium to preroll; 20000 when unset.
DWORD OpenTimeoutMs();
// Settings\Subtitles: whether a medium's subtitles are drawn over its picture; on (1) when unset.
bool SubtitlesShown();
// The DWORD value `name` under Settings, or `fallback` when it is unset or of another type.
DWORD ReadSettingsDword(const char* name, DWORD fallback);

}  // namespace plat
