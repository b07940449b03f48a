#pragma once
// The container's own requests, ["host", WHAT, ARG...]: one table row per form, naming its
// arguments, what they must be, and the handler that serves it. The usage text of a wrong call and
// the request list of the README both come from the table. UI thread only.
#include <string>

#include <nlohmann/json.hpp>

#include "host/jovplayer/CommandResult.h"
#include "host/jovplayer/ContainerWindow.h"
#include "host/jovplayer/HostedControl.h"

namespace jovplayer {

// What a host command may act on.
struct HostContext {
  HostedControl& control;
  ContainerWindow& window;
};

// Runs ["host", WHAT, ARG...]: the form whose word and arguments fit, or an error naming the
// forms of WHAT ("wrong arguments: ...") or the unknown word.
CommandResult RunHostCommand(HostContext& context, const nlohmann::json& command);

// Every form as the README lists it: `["host", "click", X, Y]`, ... joined by ", ".
std::string HostCommandList();

}  // namespace jovplayer
