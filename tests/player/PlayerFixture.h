#pragma once
// The engine under test on the scripted graph with the manual clock: a recording parent window
// (a popup of the test thread, standing where the control's window stands) logs every
// notification with the engine's state at that moment, and the script logs every graph call.
// Everything runs on the test thread unless a test starts a worker of its own.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/core/ManualClock.h"
#include "support/graph/GraphScript.h"
#include "support/graph/ScopedScriptedGraph.h"
#include "platform/ui/CWnd.h"
#include "player/CPlayer.h"

namespace playertest {

// One WM_PLAYERNOTIFY as the parent received it.
struct Note {
  int code = 0;
  LONG value = 0;
  int state = 0;  // the engine's state when the note arrived

  friend bool operator==(const Note& a, const Note& b) { return a.code == b.code && a.value == b.value; }
};
void PrintTo(const Note& note, std::ostream* out);

// Matches notes by code and value; the state is checked where a test cares about it.
inline Note N(int code, LONG value = 0) { return Note{code, value, 0}; }

class RecordingParent : public CWnd {
 public:
  RecordingParent(int width, int height);

  std::vector<Note> notes;
  const CPlayer* observed = nullptr;
  // Runs after a note is recorded, on the thread that handles it (the test thread).
  std::function<void(const Note&)> onNote;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class PlayerTest : public coretest::WatchedTest {
 protected:
  PlayerTest();
  ~PlayerTest() override;

  // CreateGraph and OpenMedia on the test thread; the notes and calls of the open are cleared
  // afterwards unless `keepLog`.
  void Open(const char* locator = "C:\\MEDIA\\CLIP.MPG", double duration = 30, bool keepLog = false);
  // Opens and plays, then clears the logs.
  void OpenPlaying(double duration = 30);
  void ClearLogs();
  // Dispatches what the test thread's queue holds (the graph's notify messages).
  void PumpPending();
  // Raises the events on the current graph and dispatches the notify messages they post.
  void Raise(const std::vector<plat::GraphEvent>& events);
  // The graph calls logged since the last ClearLogs, as GraphCallRecord::Describe writes them,
  // leaving out GetState waits and the interface queries that leave no trace.
  std::vector<std::string> Calls() const;
  // Only the calls of one kind.
  std::vector<std::string> CallsOf(plat::GraphCall call) const;

  plat::ScopedManualClock m_clock;
  std::shared_ptr<plat::GraphScript> m_script = std::make_shared<plat::GraphScript>();
  plat::ScopedScriptedGraph m_installed{m_script};
  RecordingParent m_parent{640, 497};
  std::unique_ptr<CPlayer> m_player;
};

}  // namespace playertest
