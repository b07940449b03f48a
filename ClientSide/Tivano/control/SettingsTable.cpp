/*
 * Holds the fixed list of the product's settings and hands it out as a read-only view, without
 * reading the registry itself.
 */
#include "control/SettingsTable.h"

#include "control/CTivanoCtrl.h"
#include "net/CDownloadFile.h"
#include "platform/media/MediaSettings.h"
#include "platform/reg/WinReg.h"

namespace {

// Four of the numeric defaults are the constants of the code that uses them, so they follow a
// change there. The 5000 of ScriptTimeoutMs is a plain number and has to be kept equal to its
// constant by hand.
constexpr KnownSetting kSettings[] = {
    {"OpenTimeoutMs", REG_DWORD, plat::kDefaultOpenTimeoutMs, nullptr,
     "the filter graph, at each open: how long a medium may take to become ready (ms)"},
    {"Subtitles", REG_DWORD, plat::kDefaultSubtitles, nullptr,
     "the filter graph, at each open: 0 hides a medium's subtitles"},
    {"ReceiveTimeoutMs", REG_DWORD, CDownloadFile::kDefaultReceiveTimeoutMs, nullptr,
     "the HTTP fetcher, at each fetch: the bound of every connect, send and receive (ms; 0: none)"},
    // The container's page host reads it; its default there is kDefaultScriptTimeoutMs.
    {"ScriptTimeoutMs", REG_DWORD, 5000, nullptr,
     "the container, at each run of a page's script: how long the run may take before it is stopped (ms)"},
    {"StationFileMaxBytes", REG_DWORD, kDefaultStationFileMaxBytes, nullptr,
     "Open, at each station file it fetches: the most bytes a station file may hold (0: any)"},
    {"HelpHost", REG_SZ, 0, "",
     "the Help command: the host of the help page (empty: the host the control was built with)"},
};

}  // namespace

// The view refers to a static array, so it stays valid while the library is loaded.
std::span<const KnownSetting> KnownSettings() { return kSettings; }
