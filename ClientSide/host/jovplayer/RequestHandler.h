#pragma once
// The JSON-lines protocol's requests: each line a client sends is one request
// {"command": [NAME, ARG...], "request_id": N}, run on the UI thread and answered to that client
// with {"request_id": N, "error": "success", "data": VALUE} or an "error" text. A request that
// runs a modal loop is answered when the loop ends; the requests that come meanwhile are served
// inside the loop, once the input a request gave has been taken. The end of standard input ends
// the run, once an accepted Open has had its outcome (or kOpenWaitMs have passed), so that a
// script's last Open still reports. UI thread only.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/jovplayer/ClientOutputs.h"
#include "host/jovplayer/CommandResult.h"
#include "host/jovplayer/ContainerWindow.h"
#include "host/jovplayer/HostCommands.h"
#include "host/jovplayer/HostedControl.h"
#include "host/jovplayer/PropertyObserver.h"
#include "host/jovplayer/RequestQueue.h"

namespace jovplayer {

class RequestHandler {
 public:
  // The next request; nothing when none is there yet.
  using RequestSource = std::function<std::optional<QueuedRequest>()>;

  // The control reports an open's outcome within its worker's 5 s limit; this bounds the wait
  // should it never come.
  static constexpr UINT kOpenWaitMs = 10000;

  RequestHandler(HostedControl& control, ContainerWindow& window, ClientOutputs& outputs, RequestSource requests)
      : m_control(control), m_window(window), m_outputs(outputs), m_requests(std::move(requests)),
        m_observer(control, outputs), m_host{control, window} {}

  // WM_JOV_REQUEST: serves the next line, or leaves it for later while the running request's
  // input is still on its way.
  void OnRequestPosted();
  // The retry timer of deferred requests.
  void OnRetry();
  // The control fired an event (after it went out to the clients).
  void OnEvent(const std::string& name);
  // The wait for an open's outcome after the end of the input has run out.
  void OnOpenWaitOver();

  // Runs one request line of `client` and writes its reply.
  void Serve(ClientId client, const std::string& line);
  // Runs one command (the "command" array) of `client`.
  CommandResult Run(ClientId client, const nlohmann::json& command);

 private:
  CommandResult RunMember(const nlohmann::json& command);
  CommandResult RunObservation(ClientId client, const nlohmann::json& command);
  void EndOfInput();

  HostedControl& m_control;
  ContainerWindow& m_window;
  ClientOutputs& m_outputs;
  const RequestSource m_requests;
  PropertyObserver m_observer;
  HostContext m_host;  // what the host commands act on; lives as long as a reply's afterReply
  int m_deferred = 0;  // announcements put off until the input has been taken
  // An Open was answered with success and neither its Open nor its Errors event has come yet.
  bool m_openPending = false;
  unsigned m_openOutcomes = 0;  // Open and Errors events so far
  bool m_quitWhenOpened = false;  // standard input has ended while m_openPending
};

}  // namespace jovplayer
