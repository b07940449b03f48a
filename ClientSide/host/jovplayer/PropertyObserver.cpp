/*
 * Detects property changes by polling: Observe registers a name under a client and id, and Check
 * rereads each registered property through the control and sends the values that differ from the
 * last one sent. Observe itself sends nothing; the first value goes out with the next Check.
 */
#include "host/jovplayer/PropertyObserver.h"

#include <algorithm>

#include "host/jovplayer/JsonVariant.h"

namespace jovplayer {

std::optional<nlohmann::json> PropertyObserver::Read(const std::string& name, std::string& error) {
  CComVariant value;
  if (FAILED(m_control.Call(CallKind::PropertyGet, name, {}, value, error))) return std::nullopt;
  return VariantToJson(value);
}

BOOL PropertyObserver::Observe(ClientId client, long long id, const std::string& name, std::string& error) {
  if (!Read(name, error)) return FALSE;
  // Dropping an earlier entry keeps client and id unique; with none to drop, Unobserve sets an
  // error that is no failure here, hence the clear.
  Unobserve(client, id, error);
  error.clear();
  m_observations.push_back(Observation{client, id, name, std::nullopt});
  return TRUE;
}

BOOL PropertyObserver::Unobserve(ClientId client, long long id, std::string& error) {
  const auto gone = std::remove_if(m_observations.begin(), m_observations.end(), [&](const Observation& o) {
    return o.client == client && o.id == id;
  });
  if (gone == m_observations.end()) {
    error = "no property is observed with id " + std::to_string(id);
    return FALSE;
  }
  m_observations.erase(gone, m_observations.end());
  return TRUE;
}

void PropertyObserver::Check() {
  if (m_checking || m_observations.empty()) return;
  m_checking = true;
  m_observations.erase(std::remove_if(m_observations.begin(), m_observations.end(),
                                      [&](const Observation& o) { return !m_outputs.Has(o.client); }),
                       m_observations.end());
  // By index, and the entry looked up again after the read: a read runs the control's code.
  for (size_t i = 0; i < m_observations.size(); ++i) {
    std::string error;
    const std::string name = m_observations[i].name;
    std::optional<nlohmann::json> value = Read(name, error);
    // A failed read keeps the entry and its last sent value, so a later round tries again.
    if (!value || i >= m_observations.size()) continue;
    Observation& observation = m_observations[i];
    // Reads of 50, 50, 60 send 50 and 60: an empty `sent` lets the first through, the repeat is
    // skipped.
    if (observation.sent && *observation.sent == *value) continue;
    observation.sent = *value;
    m_outputs.Send(observation.client, {{"event", "property-change"},
                                        {"id", observation.id},
                                        {"name", observation.name},
                                        {"data", *value}});
  }
  m_checking = false;
}

}  // namespace jovplayer
