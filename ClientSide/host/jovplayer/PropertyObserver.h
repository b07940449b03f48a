#pragma once
// The clients' observed properties: after ["observe_property", ID, NAME] the client gets
// {"event": "property-change", "id": ID, "name": NAME, "data": VALUE} with the current value at
// once and then whenever the value changes. The control sends no property notifications to its
// container, so changes are found by reading every observed property again after each served
// request and each fired event. UI thread only.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/jovplayer/ClientOutputs.h"
#include "host/jovplayer/HostedControl.h"

namespace jovplayer {

class PropertyObserver {
 public:
  PropertyObserver(HostedControl& control, ClientOutputs& outputs) : m_control(control), m_outputs(outputs) {}

  // FALSE with `error` for an unknown property; a client's ID given again observes the new name.
  BOOL Observe(ClientId client, long long id, const std::string& name, std::string& error);
  // FALSE with `error` when the client observes nothing under `id`.
  BOOL Unobserve(ClientId client, long long id, std::string& error);
  // Sends what changed since the last look (and the first value of new observations); forgets
  // the observations of clients that have gone.
  void Check();

 private:
  struct Observation {
    ClientId client;
    long long id;
    std::string name;
    std::optional<nlohmann::json> sent;  // nothing until the first value has gone out
  };

  std::optional<nlohmann::json> Read(const std::string& name, std::string& error);

  HostedControl& m_control;
  ClientOutputs& m_outputs;
  std::vector<Observation> m_observations;
  bool m_checking = false;  // a read that fires an event must not start a second round
};

}  // namespace jovplayer
