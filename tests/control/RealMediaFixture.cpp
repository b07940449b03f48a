/*
 * Pumps the test thread's messages until a wanted event or player state arrives or the time runs
 * out, gathering the events in m_seen.
 */
#include "control/RealMediaFixture.h"

#include <cstdlib>

#include "media/TestMedia.h"
#include "player/CPlayer.h"

namespace controltest {

void RealMediaHost::SetUp() {
  setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
  ASSERT_FALSE(mediatest::TestMediaDir().empty());
}

std::string RealMediaHost::Media(const char* name) { return mediatest::TestMediaDir() + "/" + name; }

bool RealMediaHost::WaitFor(const std::string& event, int ms) {
  return WaitFor([&](const std::string& seen) { return seen == event; }, ms);
}

bool RealMediaHost::WaitFor(const std::function<bool(const std::string&)>& wanted, int ms) {
  return PumpUntil(
      [&] {
        for (std::string& e : Events()) m_seen.push_back(e);
        // The whole list is searched, so an event taken in by an earlier wait satisfies a later
        // one at once.
        for (const std::string& e : m_seen)
          if (wanted(e)) return true;
        return false;
      },
      ms);
}

bool RealMediaHost::WaitForState(int state, int ms) {
  // The state counts only once the open worker has ended.
  return PumpUntil([&] { return !Ctrl().IsOpenWorkerRunning() && Ctrl().GetPlayer()->GetState() == state; }, ms);
}

}  // namespace controltest
