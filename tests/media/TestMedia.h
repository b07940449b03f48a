#pragma once
// The media the graph's tests play, made once per test process by tools/make-test-media.sh into
// the sandbox, and a way to run GStreamer's command-line tools on it. Call from the test thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace mediatest {

// The folder holding the files tools/make-test-media.sh lists; empty (after a test failure is
// recorded) when the tool could not make them.
const std::string& TestMediaDir();

// Runs a program with its arguments (no shell) and gives its exit status; -1 when it could not
// start or did not end within two minutes.
int RunProgram(const std::vector<std::string>& argv);

// Sets the DWORD setting `name` of the product's Settings key in the sandbox's registry, giving
// the platform the product's key first as the control's module does when it loads; nullopt
// removes the value, so the default holds again.
void SetGraphSetting(const char* name, std::optional<DWORD> value);

// The graph's preroll bound, Settings\OpenTimeoutMs.
inline void SetOpenTimeoutMs(std::optional<DWORD> ms) { SetGraphSetting("OpenTimeoutMs", ms); }

// The BGRx bytes of a file.
std::vector<unsigned char> ReadFileBytes(const std::string& path);

}  // namespace mediatest
