// Every state a person meets the player in, by every input a person gives it, on the real
// container under X with real X input, without and with a window manager. Between the cases
// requests put the player back to a known start; from there the state is reached and the case
// acts with input alone (no request, no signal), and each case waits with a deadline for what
// it must change: an event on the container's output or pixels on the X screen.
#include <gtest/gtest.h>

#include <span>
#include <thread>

#include "desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

enum class State {
  Idle,          // no media
  IdleMenuOpen,  // no media, the context menu up
  Opened,        // opened with AutoStart off
  Playing,
  Paused,
  Stopped,
  Finished,
  AfterDrag,  // paused, then the thumb dragged to the middle
  MenuOpen,
  AfterMenu,  // the context menu opened and closed with Escape
  AfterVolumePopup,
  InFullScreen,
  AfterFullScreen,  // full screen and back with F12
};

enum class Input { PlayPauseClick, StopClick, RightClickPicture, RightClickBeside, Space, F12, M, Escape };

enum class Expect { PlayEvent, PauseEvent, StopEvent, PressShade, MenuAtPointer, MenuGone, FullScreen, WindowBack, MuteFlip };

struct Case {
  State state;
  Input input;
  Expect expect;
};

const char* Name(State state) {
  static constexpr const char* kNames[] = {"idle",     "idle, menu up", "opened",    "playing",    "paused",
                                           "stopped",  "finished",      "after drag", "menu up",   "after menu",
                                           "after volume popup", "full screen", "after full screen"};
  return kNames[static_cast<int>(state)];
}

const char* Name(Input input) {
  static constexpr const char* kNames[] = {"click Play/Pause", "click Stop", "right-click on the picture",
                                           "right-click beside it", "Space", "F12", "M", "Escape"};
  return kNames[static_cast<int>(input)];
}

const char* Name(Expect expect) {
  static constexpr const char* kNames[] = {"Play",       "Pause",       "Stop",        "press shade", "menu at the pointer",
                                           "menu gone",  "full screen", "window back", "mute flips"};
  return kNames[static_cast<int>(expect)];
}

// The cases run in groups, one container each: a popup that leaves the keys dead must not hide
// what the keys do where no popup was ever up.
constexpr Case kIdleCases[] = {
    {State::Idle, Input::PlayPauseClick, Expect::PressShade},
    {State::Idle, Input::StopClick, Expect::PressShade},
    {State::Idle, Input::RightClickBeside, Expect::MenuAtPointer},
    {State::Idle, Input::RightClickPicture, Expect::MenuAtPointer},
    {State::IdleMenuOpen, Input::Escape, Expect::MenuGone},
};

constexpr Case kTransportCases[] = {
    {State::Opened, Input::PlayPauseClick, Expect::PlayEvent},
    {State::Opened, Input::Space, Expect::PlayEvent},
    {State::Opened, Input::M, Expect::MuteFlip},
    {State::Playing, Input::PlayPauseClick, Expect::PauseEvent},
    {State::Playing, Input::StopClick, Expect::StopEvent},
    {State::Playing, Input::Space, Expect::PauseEvent},
    {State::Playing, Input::Escape, Expect::StopEvent},
    {State::Playing, Input::M, Expect::MuteFlip},
    {State::Paused, Input::PlayPauseClick, Expect::PlayEvent},
    {State::Paused, Input::StopClick, Expect::StopEvent},
    {State::Paused, Input::Space, Expect::PlayEvent},
    {State::Paused, Input::Escape, Expect::StopEvent},
    {State::Stopped, Input::PlayPauseClick, Expect::PlayEvent},
    {State::Stopped, Input::Space, Expect::PlayEvent},
    {State::Stopped, Input::M, Expect::MuteFlip},
    {State::Finished, Input::PlayPauseClick, Expect::PlayEvent},
    {State::Finished, Input::Space, Expect::PlayEvent},
    {State::AfterDrag, Input::PlayPauseClick, Expect::PlayEvent},
    {State::AfterDrag, Input::Space, Expect::PlayEvent},
    {State::AfterDrag, Input::Escape, Expect::StopEvent},
};

constexpr Case kMenuCases[] = {
    {State::Opened, Input::RightClickPicture, Expect::MenuAtPointer},
    {State::Playing, Input::RightClickPicture, Expect::MenuAtPointer},
    {State::Playing, Input::RightClickBeside, Expect::MenuAtPointer},
    {State::Paused, Input::RightClickPicture, Expect::MenuAtPointer},
    {State::Stopped, Input::RightClickPicture, Expect::MenuAtPointer},
    {State::Finished, Input::RightClickPicture, Expect::MenuAtPointer},
    {State::MenuOpen, Input::Escape, Expect::MenuGone},
    {State::AfterMenu, Input::Space, Expect::PlayEvent},
    {State::AfterMenu, Input::M, Expect::MuteFlip},
    {State::AfterMenu, Input::F12, Expect::FullScreen},
    {State::AfterMenu, Input::PlayPauseClick, Expect::PlayEvent},
};

constexpr Case kVolumePopupCases[] = {
    {State::AfterVolumePopup, Input::Space, Expect::PlayEvent},
    {State::AfterVolumePopup, Input::M, Expect::MuteFlip},
    {State::AfterVolumePopup, Input::F12, Expect::FullScreen},
    {State::AfterVolumePopup, Input::PlayPauseClick, Expect::PlayEvent},
};

constexpr Case kFullScreenCases[] = {
    {State::Opened, Input::F12, Expect::FullScreen},
    {State::Playing, Input::F12, Expect::FullScreen},
    {State::InFullScreen, Input::F12, Expect::WindowBack},
    {State::InFullScreen, Input::Escape, Expect::WindowBack},
    {State::AfterFullScreen, Input::Space, Expect::PlayEvent},
    {State::AfterFullScreen, Input::M, Expect::MuteFlip},
    {State::AfterFullScreen, Input::RightClickBeside, Expect::MenuAtPointer},
    {State::AfterFullScreen, Input::PlayPauseClick, Expect::PlayEvent},
};

// Client points: on the picture away from its centre (the 160x120 clip sits centred above the
// bar), and on the control beside the picture.
const CPoint kOnPicture(300, 130);
const CPoint kBesidePicture(60, 60);
// Where the hand rests between the cases: over the control, off the bar and the picture.
const CPoint kRest(240, 40);
constexpr Milliseconds kFinishTimeout(8000);

class StateInputTable : public DesktopFixture {
 protected:
  void RunGroup(const char* group, std::span<const Case> cases);

 private:
  // Each gives "" once done, else what did not happen.
  std::string Enter(State state);
  std::string Act(Input input, Expect expect);
  // Puts away what a case left up: a menu, the volume popup, a held button.
  void Tidy();
  std::string ClickAndWaitFor(int item, const char* event);

  void RunCases(std::span<const Case> cases);

  CPoint m_menuCorner;
  const char* m_group = "";
};

std::string StateInputTable::ClickAndWaitFor(int item, const char* event) {
  const size_t mark = m_player->Mark();
  m_session->Click(m_screen.BarItemCentre(item));
  if (!m_player->WaitForEvent(event, mark, kActionTimeout)) return std::string("no ") + event + " event";
  return "";
}

std::string StateInputTable::Enter(State state) {
  m_session->X().MovePointer(m_screen.ToScreen(kRest).x, m_screen.ToScreen(kRest).y);
  std::string why;
  switch (state) {
    case State::Idle:
      return "";
    case State::IdleMenuOpen:
    case State::MenuOpen:
      if (state == State::MenuOpen && !ReopenClip()) return "the clip did not open";
      m_menuCorner = m_screen.ToScreen(kOnPicture);
      m_session->Click(m_menuCorner, 3);
      return WaitForMenuAt(*m_session, m_menuCorner, kActionTimeout) ? "" : "the menu never showed";
    case State::Opened:
      return ReopenClip() ? "" : "the clip did not open";
    case State::Playing:
      if (!ReopenClip()) return "the clip did not open";
      return ClickAndWaitFor(BarItemPlayPause, "Play");
    case State::Paused:
      if (!(why = Enter(State::Playing)).empty()) return why;
      return ClickAndWaitFor(BarItemPlayPause, "Pause");
    case State::Stopped:
      if (!(why = Enter(State::Playing)).empty()) return why;
      return ClickAndWaitFor(BarItemStop, "Stop");
    case State::Finished: {
      if (!ReopenClip() || !Ask({"SetPos", 3.2})) return "the clip did not open near its end";
      const size_t mark = m_player->Mark();
      if (!(why = ClickAndWaitFor(BarItemPlayPause, "Play")).empty()) return why;
      return m_player->WaitForEvent("Finished", mark, kFinishTimeout) ? "" : "the clip never finished";
    }
    case State::AfterDrag: {
      if (!(why = Enter(State::Paused)).empty()) return why;
      const CRect seek = m_screen.BarItem(BarItemSeek);
      const CPoint middle(seek.left + seek.Width() / 2, seek.top + BAR_HEIGHT / 2);
      m_session->Drag(CPoint(seek.left + 2, middle.y), middle);
      const bool moved = m_session->WaitForPixel(CPoint(middle.x + 3, middle.y),
                                                 [](COLORREF c) { return c == RGB(255, 128, 128); }, kActionTimeout);
      return moved ? "" : "the thumb never showed at the middle";
    }
    case State::AfterMenu:
      if (!(why = Enter(State::MenuOpen)).empty()) return why;
      m_session->Key("Escape");
      return WaitForMenuGone(*m_session, m_menuCorner, kActionTimeout) ? "" : "Escape left the menu up";
    case State::AfterVolumePopup: {
      if (!ReopenClip()) return "the clip did not open";
      m_session->Click(m_screen.BarItemCentre(BarItemVolume));
      const CPoint corner = VolumePopupCorner(m_screen);
      if (!WaitForMenuAt(*m_session, corner, kActionTimeout)) return "the volume popup never showed";
      // A click elsewhere in the player takes the activation, and the popup goes with it.
      m_session->Click(m_screen.ToScreen(kBesidePicture));
      return WaitForMenuGone(*m_session, corner, kActionTimeout) ? "" : "the volume popup stayed up";
    }
    case State::InFullScreen:
      if (!ReopenClip()) return "the clip did not open";
      m_session->Key("F12");
      return WaitForFullScreen(*m_session, *m_player, m_screen, kActionTimeout) ? "" : "F12 gave no full screen";
    case State::AfterFullScreen:
      if (!(why = Enter(State::InFullScreen)).empty()) return why;
      m_session->Key("F12");
      return WaitForWindowBack(*m_session, *m_player, m_screen, kActionTimeout) ? "" : "F12 did not come back";
  }
  return "no such state";
}

std::string StateInputTable::Act(Input input, Expect expect) {
  const size_t mark = m_player->Mark();
  const bool wasMuted = m_session->Pixel(m_screen.MuteCrossSpot()) == kMuteRed;
  CPoint pointer;
  switch (input) {
    case Input::PlayPauseClick:
    case Input::StopClick: {
      const int item = input == Input::StopClick ? BarItemStop : BarItemPlayPause;
      m_session->Press(m_screen.BarItemCentre(item));
      if (expect == Expect::PressShade) {
        const bool shaded = m_session->WaitForPixel(
            m_screen.ShadeSpot(item), [](COLORREF c) { return c == Grey(CMediaControlBar::kShadePressed); },
            kActionTimeout);
        m_session->Release();
        return shaded ? "" : "the button never showed pressed";
      }
      m_session->Release();
      break;
    }
    case Input::RightClickPicture:
    case Input::RightClickBeside:
      pointer = m_screen.ToScreen(input == Input::RightClickPicture ? kOnPicture : kBesidePicture);
      m_session->Click(pointer, 3);
      m_menuCorner = pointer;
      break;
    case Input::Space: m_session->Key("space"); break;
    case Input::F12: m_session->Key("F12"); break;
    case Input::M: m_session->Key("m"); break;
    case Input::Escape: m_session->Key("Escape"); break;
  }
  switch (expect) {
    case Expect::PlayEvent:
    case Expect::PauseEvent:
    case Expect::StopEvent: {
      const char* event = expect == Expect::PlayEvent ? "Play" : expect == Expect::PauseEvent ? "Pause" : "Stop";
      return m_player->WaitForEvent(event, mark, kActionTimeout) ? "" : std::string("no ") + event + " event";
    }
    case Expect::MenuAtPointer:
      if (WaitForMenuAt(*m_session, pointer, kActionTimeout)) return "";
      return "no menu with its corner at the pointer";
    case Expect::MenuGone:
      return WaitForMenuGone(*m_session, m_menuCorner, kActionTimeout) ? "" : "the menu stayed up";
    case Expect::FullScreen:
      return WaitForFullScreen(*m_session, *m_player, m_screen, kActionTimeout) ? "" : "no full screen";
    case Expect::WindowBack:
      return WaitForWindowBack(*m_session, *m_player, m_screen, kActionTimeout) ? "" : "the window did not come back";
    case Expect::MuteFlip: {
      const bool flipped = m_session->WaitForPixel(
          m_screen.MuteCrossSpot(), [&](COLORREF c) { return (c == kMuteRed) != wasMuted; }, kActionTimeout);
      return flipped ? "" : wasMuted ? "the mute cross stayed" : "no mute cross";
    }
    case Expect::PressShade:
      break;
  }
  return "";
}

void StateInputTable::Tidy() {
  m_session->Release(1);
  m_session->Release(3);
  // Any window of the player besides its main one is a popup left up, wherever it opened.
  auto popupUp = [&] { return m_session->X().WindowsOf(m_player->Pid()).size() > 1; };
  if (!popupUp()) return;
  m_session->Key("Escape");
  if (DesktopSession::WaitUntil([&] { return !popupUp(); }, kActionTimeout)) return;
  // What Escape leaves up goes when a click on the player's caption takes the activation back.
  m_session->Click(CPoint(m_screen.WindowRect().left + 100, m_screen.WindowRect().top + 8));
  DesktopSession::WaitUntil([&] { return !popupUp(); }, kActionTimeout);
}

void StateInputTable::RunCases(std::span<const Case> cases) {
  for (const Case& c : cases) {
    const std::string name = std::string(Name(c.state)) + " / " + Name(c.input) + " -> " + Name(c.expect);
    SCOPED_TRACE(name);
    std::string why = Enter(c.state);
    if (!why.empty()) {
      Record(name, false, "could not get there: " + why);
    } else {
      why = Act(c.input, c.expect);
      if (!why.empty()) m_session->Screenshot(std::string("table-") + m_group + "-" + DesktopName(GetParam()) +
                                             "-failed-" + std::to_string(&c - cases.data()));
      Record(name, why.empty(), why);
    }
    Tidy();
  }
}

// Each group in a container started without media; the clip opens for the cases that want it.
void StateInputTable::RunGroup(const char* group, std::span<const Case> cases) {
  m_group = group;
  ASSERT_TRUE(Start({}));
  RunCases(cases);
  m_session->Screenshot(std::string("table-") + group + "-" + DesktopName(GetParam()) + "-end");
  EXPECT_TRUE(Ask({"host", "quit"}));
  EXPECT_EQ(m_player->WaitForExit(Milliseconds(10000)), 0);
}

TEST_P(StateInputTable, IdleControl) { RunGroup("idle", kIdleCases); }
TEST_P(StateInputTable, TransportInEveryState) { RunGroup("transport", kTransportCases); }
TEST_P(StateInputTable, ContextMenuInEveryState) { RunGroup("menu", kMenuCases); }
TEST_P(StateInputTable, AfterTheVolumePopup) { RunGroup("volume", kVolumePopupCases); }
TEST_P(StateInputTable, FullScreenAndBack) { RunGroup("fullscreen", kFullScreenCases); }

INSTANTIATE_TEST_SUITE_P(Desktops, StateInputTable, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         DesktopParamName);

}  // namespace
}  // namespace desktoptest
