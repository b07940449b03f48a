/*
 * Turns named DWORD settings into typed values, passing each one's default and caching nothing
 * here.
 */
#include "platform/media/MediaSettings.h"

#include "platform/reg/ProductSettings.h"

namespace plat {

DWORD OpenTimeoutMs() { return ReadDwordSetting("OpenTimeoutMs", kDefaultOpenTimeoutMs); }

bool SubtitlesShown() { return ReadDwordSetting("Subtitles", kDefaultSubtitles) != 0; }

}  // namespace plat
