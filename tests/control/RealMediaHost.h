#pragma once
// The host of a control on the GStreamer graph with the test media and the real clock: waits
// for events and states by pumping the test thread's messages in real time.
#include <functional>
#include <string>
#include <vector>

#include "control/ControlFixture.h"

namespace controltest {

class RealMediaHost : public ControlHost {
 protected:
  void SetUp() override;
  static std::string Media(const char* name);
  // Pumps until the event has been fired (it stays in m_seen).
  bool WaitFor(const std::string& event, int ms = 20000);
  // Pumps until an event fired so far satisfies `wanted`.
  bool WaitFor(const std::function<bool(const std::string&)>& wanted, int ms = 20000);
  // Pumps until the worker has ended and the engine is in `state`.
  bool WaitForState(int state, int ms = 20000);

  std::vector<std::string> m_seen;  // every event fired so far, in order
};

}  // namespace controltest
