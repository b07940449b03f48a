#pragma once
// The JSON-lines protocol's requests: each line of standard input is one request
// {"command": [NAME, ARG...], "request_id": N}, run on the UI thread and answered with
// {"request_id": N, "error": "success", "data": VALUE} or an "error" text. A request that runs a
// modal loop is answered when the loop ends; the requests that come meanwhile are served inside
// the loop, once the input a request gave has been taken. UI thread only.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/jovplayer/ContainerWindow.h"
#include "host/jovplayer/HostedControl.h"
#include "host/jovplayer/LineWriter.h"

namespace jovplayer {

// What a request's command produced: data for a success, else the error text.
struct CommandResult {
  nlohmann::json data;
  std::string error;  // empty: success
};

class RequestHandler {
 public:
  // The next request line; an empty line for the end of the requests; nothing when none is
  // there yet.
  using LineSource = std::function<std::optional<std::string>()>;

  RequestHandler(HostedControl& control, ContainerWindow& window, LineWriter& out, LineSource lines)
      : m_control(control), m_window(window), m_out(out), m_lines(std::move(lines)) {}

  // WM_JOV_REQUEST: serves the next line, or leaves it for later while the running request's
  // input is still on its way.
  void OnRequestPosted();
  // The retry timer of deferred requests.
  void OnRetry();

  // Runs one request line and writes its reply.
  void Serve(const std::string& line);
  // Runs one command (the "command" array).
  CommandResult Run(const nlohmann::json& command);

 private:
  CommandResult RunHost(const nlohmann::json& command);
  CommandResult RunMember(const nlohmann::json& command);

  HostedControl& m_control;
  ContainerWindow& m_window;
  LineWriter& m_out;
  const LineSource m_lines;
  int m_deferred = 0;  // announcements put off until the input has been taken
};

}  // namespace jovplayer
