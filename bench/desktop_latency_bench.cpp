// From a person's input to what the X screen shows: the real container with the SDL presenter
// on a private Xvfb (bare, and with openbox), input made with XTest, the screen read back by
// pixels in a tight loop. Each figure is the time from the moment the X server has taken the
// input (XTest's request synced) to the first read that shows the change: the press shade of a
// bar button, play and pause, the context menu, full screen and back, each while the player is
// idle (opened, nothing playing) and while it plays. The goal is a frame of 60 Hz (16.7 ms)
// plus the engine's own change of state. One desktop and container per benchmark run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "desktop/support/ScreenChecks.h"

namespace {

using desktoptest::Desktop;
using desktoptest::DesktopPlayer;
using desktoptest::DesktopSession;
using desktoptest::Milliseconds;
using desktoptest::PlayerScreen;
using Clock = std::chrono::steady_clock;

const CSize kClient(480, 360);
constexpr Milliseconds kActionTimeout(3000);
// Between two presses: past the double-click time, so each press is a press of its own.
constexpr Milliseconds kBetweenPresses(600);

// Seconds until `condition` holds, read as fast as the X server answers; negative at the deadline.
double SecondsUntil(Clock::time_point from, const std::function<bool()>& condition) {
  const auto deadline = from + kActionTimeout;
  while (!condition()) {
    if (Clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return std::chrono::duration<double>(Clock::now() - from).count();
}

class LatencyDesktop {
 public:
  // A desktop of the benchmark's first argument with the demo clip opened (repeating), and
  // playing when the second argument is 1.
  bool Start(benchmark::State& state) {
    m_session = std::make_unique<DesktopSession>(state.range(0) ? Desktop::Openbox : Desktop::Bare);
    if (!m_session->Problem().empty()) return Fail(state, m_session->Problem());
    m_player = m_session->StartPlayer({"--param", "AutoStart=0", "--param", "Repeat=1", desktoptest::DemoClip()},
                                      kClient, m_screen);
    if (!m_player) return Fail(state, m_session->Problem());
    if (!m_player->WaitForEvent("StatusChange", 0, Milliseconds(10000), "is Opened"))
      return Fail(state, "the clip did not open");
    if (state.range(1) && !Play()) return Fail(state, "the clip did not start playing");
    state.SetLabel(std::string(desktoptest::DesktopName(state.range(0) ? Desktop::Openbox : Desktop::Bare)) +
                   (state.range(1) ? ", playing" : ", idle"));
    return true;
  }

  // Starts playing through a request, outside the timed part.
  bool Play() {
    if (m_player->Request({"Play"}).value("error", "") != "success") return false;
    return m_session->WaitForPixel(m_screen.PauseBarSpot(),
                                   [](COLORREF c) { return c == desktoptest::kPauseYellow; }, kActionTimeout);
  }

  // A spot in `item`, moved a little each time so two presses never make a double click.
  CPoint Spot(int item, int64_t n) const { return m_screen.BarItemCentre(item) + CPoint(n % 2 ? 4 : -4, 0); }

  bool Fail(benchmark::State& state, const std::string& why) {
    state.SkipWithError(why.c_str());
    return false;
  }

  std::unique_ptr<DesktopSession> m_session;
  std::unique_ptr<DesktopPlayer> m_player;
  PlayerScreen m_screen;
};

// What one benchmark run measured so far.
struct Figures {
  int actions = 0;
  double worst = 0;
};

// Records one measured action; false (with the benchmark stopped) when it never showed.
bool Measured(benchmark::State& state, double seconds, const char* what, Figures& figures) {
  ++figures.actions;
  if (seconds < 0) {
    state.SkipWithError(
        (std::string(what) + " never showed on the screen (action " + std::to_string(figures.actions) + ")").c_str());
    return false;
  }
  state.SetIterationTime(seconds);
  figures.worst = std::max(figures.worst, seconds);
  return true;
}

// The Stop button's press shade: the first thing a press changes.
void BM_DesktopPressShade(benchmark::State& state) {
  LatencyDesktop desktop;
  if (!desktop.Start(state)) return;
  DesktopSession& session = *desktop.m_session;
  const CPoint shade = desktop.m_screen.ShadeSpot(BarItemStop);
  Figures figures;
  for (auto _ : state) {
    const CPoint spot = desktop.Spot(BarItemStop, state.iterations());
    session.X().MovePointer(spot.x, spot.y);
    std::this_thread::sleep_for(kBetweenPresses);
    session.X().Button(1, true);
    const double seconds = SecondsUntil(Clock::now(), [&] {
      return session.Pixel(shade) == desktoptest::Grey(CMediaControlBar::kShadePressed);
    });
    session.X().Button(1, false);
    if (!Measured(state, seconds, "the press shade", figures)) return;
    // The release stopped a playing clip: it plays again before the next press.
    if (state.range(1) && !desktop.Play()) return (void)desktop.Fail(state, "the clip did not play again");
  }
  state.counters["worst_ms"] = figures.worst * 1000;
}

// A click on Play/Pause until the button shows the other face: pause bars once playing, the
// play triangle once paused. Idle starts from paused, so the click plays; playing, it pauses.
void BM_DesktopPlayPause(benchmark::State& state) {
  LatencyDesktop desktop;
  if (!desktop.Start(state)) return;
  DesktopSession& session = *desktop.m_session;
  Figures figures;
  for (auto _ : state) {
    const bool playing = session.Pixel(desktop.m_screen.PauseBarSpot()) == desktoptest::kPauseYellow;
    const CPoint spot = desktop.Spot(BarItemPlayPause, state.iterations());
    session.X().MovePointer(spot.x, spot.y);
    std::this_thread::sleep_for(kBetweenPresses);
    session.X().Button(1, true);
    session.X().Button(1, false);
    const double seconds = SecondsUntil(Clock::now(), [&] {
      return playing ? session.Pixel(desktop.m_screen.PlayTriangleSpot()) == desktoptest::kPlayGreen
                     : session.Pixel(desktop.m_screen.PauseBarSpot()) == desktoptest::kPauseYellow;
    });
    if (!Measured(state, seconds, playing ? "the pause" : "the play", figures)) return;
    // Back to the state the benchmark measures from, outside the timed part.
    const bool back = desktop.m_player->Request({playing ? "Play" : "Pause"}).value("error", "") == "success";
    if (!back) return (void)desktop.Fail(state, "the player did not go back");
    session.WaitForPixel(playing ? desktop.m_screen.PauseBarSpot() : desktop.m_screen.PlayTriangleSpot(),
                         [&](COLORREF c) { return c == (playing ? desktoptest::kPauseYellow : desktoptest::kPlayGreen); },
                         kActionTimeout);
  }
  state.counters["worst_ms"] = figures.worst * 1000;
}

// A right-click beside the picture until the menu's face shows at the pointer.
void BM_DesktopContextMenu(benchmark::State& state) {
  LatencyDesktop desktop;
  if (!desktop.Start(state)) return;
  DesktopSession& session = *desktop.m_session;
  Figures figures;
  for (auto _ : state) {
    const CPoint pointer = desktop.m_screen.ToScreen(CPoint(60 + (state.iterations() % 2) * 10, 60));
    session.X().MovePointer(pointer.x, pointer.y);
    std::this_thread::sleep_for(kBetweenPresses);
    session.X().Button(3, true);
    session.X().Button(3, false);
    const double seconds = SecondsUntil(Clock::now(), [&] { return desktoptest::IsMenuAt(session, pointer); });
    if (!Measured(state, seconds, "the context menu", figures)) return;
    session.Key("Escape");
    if (!desktoptest::WaitForMenuGone(session, pointer, kActionTimeout))
      return (void)desktop.Fail(state, "Escape left the menu up");
  }
  state.counters["worst_ms"] = figures.worst * 1000;
}

// The middle of the screen, where the picture shows in full screen whatever its shape.
const CPoint kScreenCentre(512, 384);

// F12 until the player covers the screen (its window there, the bar gone), then until the
// picture shows in it, and F12 again until the window is back.
void BM_DesktopFullScreen(benchmark::State& state) {
  LatencyDesktop desktop;
  if (!desktop.Start(state)) return;
  DesktopSession& session = *desktop.m_session;
  Figures figures;
  double back = 0, picture = 0;
  // Without a window manager the keys go to the window under the pointer.
  const CPoint rest = desktop.m_screen.ToScreen(CPoint(240, 40));
  session.X().MovePointer(rest.x, rest.y);
  for (auto _ : state) {
    std::this_thread::sleep_for(kBetweenPresses);
    // From the key going down, which is what the player acts on; the finger lifts afterwards.
    session.X().Key("F12", true);
    const auto pressed = Clock::now();
    const double seconds = SecondsUntil(
        pressed, [&] { return desktoptest::IsFullScreen(session, *desktop.m_player, desktop.m_screen); });
    if (!Measured(state, seconds, "full screen", figures)) return;
    // The window covers the screen first; the picture scaled to it follows.
    const double pictured = SecondsUntil(pressed, [&] { return session.Pixel(kScreenCentre) != RGB(0, 0, 0); });
    session.X().Key("F12", false);
    if (pictured < 0) return (void)desktop.Fail(state, "no picture in full screen");
    picture += pictured;
    std::this_thread::sleep_for(kBetweenPresses);
    session.X().Key("F12", true);
    const auto left = Clock::now();
    const bool cameBack = desktoptest::WaitForWindowBack(session, *desktop.m_player, desktop.m_screen, kActionTimeout);
    back += std::chrono::duration<double>(Clock::now() - left).count();
    session.X().Key("F12", false);
    if (!cameBack) return (void)desktop.Fail(state, "F12 did not bring the window back");
  }
  state.counters["worst_ms"] = figures.worst * 1000;
  state.counters["back_ms"] = back * 1000 / figures.actions;
  state.counters["picture_ms"] = picture * 1000 / figures.actions;
}

// Arguments: desktop (0 bare, 1 openbox), playing (0 idle, 1 playing).
void DesktopArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"openbox", "playing"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
  for (int openbox : {0, 1})
    for (int playing : {0, 1}) bench->Args({openbox, playing});
}

BENCHMARK(BM_DesktopPressShade)->Apply(DesktopArgs);
BENCHMARK(BM_DesktopPlayPause)->Apply(DesktopArgs);
BENCHMARK(BM_DesktopContextMenu)->Apply(DesktopArgs);
BENCHMARK(BM_DesktopFullScreen)->Apply(DesktopArgs);

}  // namespace
