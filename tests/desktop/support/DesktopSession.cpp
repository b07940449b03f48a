#include "desktop/support/DesktopSession.h"

#include <filesystem>
#include <thread>

#include "platform/ui/SystemMetrics.h"
#include "support/TestSandbox.h"

namespace desktoptest {
namespace {

constexpr Milliseconds kPollStep(3);
// A container on a loaded machine: the library loads, GStreamer starts, SDL maps the window.
constexpr Milliseconds kStartTimeout(20000);
constexpr int kDragSteps = 8;
constexpr Milliseconds kKeyHold(40);

}  // namespace

const char* DesktopName(Desktop desktop) { return desktop == Desktop::Openbox ? "Openbox" : "Bare"; }

DesktopSession::DesktopSession(Desktop desktop) {
  if (displaytest::XvfbServer::Program().empty()) {
    m_missing = true;
    m_problem = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  if (desktop == Desktop::Openbox && displaytest::WindowManager::Program().empty()) {
    m_missing = true;
    m_problem = "openbox is not installed (Debian package openbox)";
    return;
  }
  m_server = std::make_unique<displaytest::XvfbServer>();
  if (!m_server->Running()) {
    m_problem = m_server->Error();
    return;
  }
  if (desktop == Desktop::Openbox) {
    m_manager = std::make_unique<displaytest::WindowManager>(m_server->Display());
    if (!m_manager->Running()) {
      m_problem = m_manager->Error();
      return;
    }
  }
  m_x = std::make_unique<displaytest::XTestClient>(m_server->Display());
  if (!m_x->Ready()) m_problem = m_x->Error();
}

DesktopSession::~DesktopSession() = default;

std::unique_ptr<DesktopPlayer> DesktopSession::StartPlayer(const std::vector<std::string>& args,
                                                           const CSize& client, PlayerScreen& screen) {
  std::vector<std::string> all = {"--size", std::to_string(client.cx) + "x" + std::to_string(client.cy)};
  all.insert(all.end(), args.begin(), args.end());
  auto player = std::make_unique<DesktopPlayer>(Display(), all);
  const bool shown = WaitUntil([&] { return Locate(*player, client, screen); }, kStartTimeout);
  // The seek area's track is grey at its middle row once the bar has painted.
  if (!shown || !WaitForPixel(screen.ShadeSpot(BarItemSeek), [](COLORREF c) { return c != RGB(0, 0, 0); },
                              kStartTimeout)) {
    m_problem = "the container's window never showed its control bar";
    return nullptr;
  }
  return player;
}

bool DesktopSession::Locate(const DesktopPlayer& player, const CSize& client, PlayerScreen& screen) {
  const std::vector<displaytest::ShownWindow> shown = m_x->WindowsOf(player.Pid());
  if (shown.empty() || shown[0].rect.Width() < client.cx || shown[0].rect.Height() < client.cy) return false;
  screen = PlayerScreen(shown[0].id, shown[0].rect, client);
  return true;
}

void DesktopSession::Press(CPoint screen, unsigned button) {
  m_x->MovePointer(screen.x, screen.y);
  std::this_thread::sleep_for(kHandPause);
  // Two presses on one spot inside the double-click time are a double click, which the
  // player's buttons do not take as a second click (as on the platform it was written for): a
  // person's next click on the same button comes later.
  const auto twoClicks = Milliseconds(GetDoubleClickTime() + 50);
  const auto sinceLast = std::chrono::steady_clock::now() - m_lastPress;
  if (screen == m_lastPressPoint && sinceLast < twoClicks) std::this_thread::sleep_for(twoClicks - sinceLast);
  m_x->Button(button, true);
  m_lastPress = std::chrono::steady_clock::now();
  m_lastPressPoint = screen;
}

void DesktopSession::Release(unsigned button) { m_x->Button(button, false); }

void DesktopSession::Click(CPoint screen, unsigned button) {
  Press(screen, button);
  Release(button);
}

void DesktopSession::Drag(CPoint from, CPoint to) {
  Press(from);
  for (int step = 1; step <= kDragSteps; ++step) {
    m_x->MovePointer(from.x + (to.x - from.x) * step / kDragSteps, from.y + (to.y - from.y) * step / kDragSteps);
    std::this_thread::sleep_for(Milliseconds(20));
  }
  Release();
}

void DesktopSession::Key(const char* keysym, const char* modifier) {
  if (modifier) m_x->Key(modifier, true);
  m_x->Key(keysym, true);
  // A finger rests on a key for a while; a press and release in the same instant is no typing.
  std::this_thread::sleep_for(kKeyHold);
  m_x->Key(keysym, false);
  if (modifier) m_x->Key(modifier, false);
}

bool DesktopSession::WaitUntil(const std::function<bool()>& condition, Milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

bool DesktopSession::WaitForPixel(CPoint screen, const std::function<bool(COLORREF)>& wanted, Milliseconds timeout) {
  return WaitUntil([&] { return wanted(Pixel(screen)); }, timeout);
}

std::string DesktopSession::Screenshot(const std::string& name) {
  const std::string folder = jovtest::ProgramDir() + "/../desktop-shots";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name + ".png";
  m_x->WriteScreenPng(CRect(0, 0, 1024, 768), path);
  return path;
}

}  // namespace desktoptest
