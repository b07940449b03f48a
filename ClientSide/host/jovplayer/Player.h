#pragma once
// The container's run from a parsed command line to its exit status: reads the page, creates and
// loads the control, places it in the container's window, prints its events, serves the
// requests of standard input and quits as the options say. Runs on the main thread, which
// becomes the UI thread.
#include <cstdio>

#include "host/jovplayer/CommandLine.h"
#include "host/jovplayer/ControlActivation.h"

namespace jovplayer {

// Requests are read from `input` (a file descriptor) with --ipc; events and replies go to
// `output`.
int RunPlayer(const PlayerOptions& options, const HostedClass& hosted, int input, std::FILE* output);

// --version: the control library's version block, or what the build holds when there is no
// library to read it from.
int PrintVersion(const HostedClass& hosted);

}  // namespace jovplayer
