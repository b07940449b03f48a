#pragma once
// The host's side on the GStreamer graph with the real clock, playing the clips of the test-media
// tool: waits for events and states as real playback reaches them.
#include <functional>
#include <string>
#include <vector>

#include "control/ControlFixture.h"

namespace controltest {

class RealMediaHost : public ControlHost {
 protected:
  explicit RealMediaHost(DWORD hostStyle = kPlainHost) : ControlHost(hostStyle) {}
  // Plays on a clocked fake sink: the machine may have no sound device.
  void SetUp() override;
  static std::string Media(const char* name);
  // Pumps until the event has been fired (it stays in m_seen); whether it came within `ms`.
  bool WaitFor(const std::string& event, int ms = 20000);
  // Pumps until an event fired so far satisfies `wanted`.
  bool WaitFor(const std::function<bool(const std::string&)>& wanted, int ms = 20000);
  // Pumps until the open has finished and the player is in `state`.
  bool WaitForState(int state, int ms = 20000);

  std::vector<std::string> m_seen;  // every event fired since the test began, in order
};

}  // namespace controltest
