/*
 * Drives the engine on the test thread and records what comes out of it on two sides: notes at the
 * parent window and calls in the graph script. Events raised on the script post notify messages,
 * which reach the engine only when the queue is pumped. Opening a medium clears both logs by
 * default, so a test sees just what it caused itself.
 */
#include "player/PlayerFixture.h"

#include <ostream>

#include "platform/ui/MessageApi.h"

namespace playertest {

void PrintTo(const Note& note, std::ostream* out) {
  *out << "{code " << note.code << ", value " << note.value << ", state " << note.state << "}";
}

RecordingParent::RecordingParent(int width, int height) {
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  EXPECT_TRUE(CreateEx(0, nullptr, "control", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr));
}

LRESULT RecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PLAYERNOTIFY) return CWnd::WindowProc(message, wParam, lParam);
  // The state is read before onNote runs, since a hook may close or replace the medium.
  Note note{static_cast<int>(wParam), static_cast<LONG>(lParam), observed ? observed->GetState() : -1};
  notes.push_back(note);
  // The hook gets the local copy: it can cause further notes, and a growing vector would
  // invalidate a reference into it.
  if (onNote) onNote(note);
  return 0;
}

PlayerTest::PlayerTest() : m_player(std::make_unique<CPlayer>(&m_parent)) {
  m_parent.observed = m_player.get();
  EXPECT_TRUE(m_player->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), &m_parent, IDC_PLAYER_WINDOW));
  m_player->SetBarHeight(16);
}

PlayerTest::~PlayerTest() {
  // A hook may hold references to locals of the finished test body, so it goes before the player,
  // whose teardown could still notify.
  m_parent.onNote = nullptr;
  m_player.reset();
}

void PlayerTest::Open(const char* locator, double duration, bool keepLog) {
  plat::GraphAnswer length;
  length.time = duration;
  // Set before the graph exists, so the length is ready whenever the open asks for it.
  m_script->SetDefault(plat::GraphCall::get_Duration, length);
  ASSERT_TRUE(m_player->CreateGraph());
  ASSERT_TRUE(m_player->OpenMedia(locator));
  if (!keepLog) ClearLogs();
}

void PlayerTest::OpenPlaying(double duration) {
  Open("C:\\MEDIA\\CLIP.MPG", duration);
  ASSERT_TRUE(m_player->Play());
  ClearLogs();
}

void PlayerTest::ClearLogs() {
  m_parent.notes.clear();
  m_script->ClearCalls();
}

void PlayerTest::PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

void PlayerTest::Raise(const std::vector<plat::GraphEvent>& events) {
  // All events are queued before any is dispatched, so one notify can find the whole batch.
  for (const plat::GraphEvent& event : events) EXPECT_TRUE(m_script->RaiseEvent(event));
  PumpPending();
}

std::vector<std::string> PlayerTest::Calls() const {
  std::vector<std::string> calls;
  for (const plat::GraphCallRecord& call : m_script->Calls())
    if (call.call != plat::GraphCall::GetState) calls.push_back(call.Describe());
  return calls;
}

std::vector<std::string> PlayerTest::CallsOf(plat::GraphCall kind) const {
  std::vector<std::string> calls;
  for (const plat::GraphCallRecord& call : m_script->Calls())
    if (call.call == kind) calls.push_back(call.Describe());
  return calls;
}

}  // namespace playertest
