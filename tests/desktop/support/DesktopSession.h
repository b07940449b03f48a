#pragma once
// A private desktop for the tests and the latency benchmark: a fresh Xvfb, openbox on it when
// asked, a user who moves the pointer, clicks and types through XTest as a person does, and the
// screen read back by pixels. Waits poll the screen with a deadline, so a hang fails in time.
// One thread uses it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "desktop/support/DesktopPlayer.h"
#include "desktop/support/PlayerScreen.h"
#include "display/WindowManager.h"
#include "display/XTestClient.h"
#include "display/XvfbServer.h"

namespace desktoptest {

enum class Desktop { Bare, Openbox };
const char* DesktopName(Desktop desktop);

// How long a person's hand rests between moving to a spot and pressing there.
constexpr Milliseconds kHandPause(300);

class DesktopSession {
 public:
  explicit DesktopSession(Desktop desktop);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Why the session cannot be used (a missing program says "not installed"); "" when it can.
  const std::string& Problem() const { return m_problem; }
  bool Missing() const { return m_missing; }
  const std::string& Display() const { return m_server->Display(); }
  // The X server as the user and the desktop see it: input, pixels, windows.
  displaytest::XTestClient& X() { return *m_x; }

  // Starts a container on this desktop; `client` is its control's size (--size), and the
  // container's main window is found and its bar seen painted before this returns. Null, with
  // Problem() saying why, when it does not come up.
  std::unique_ptr<DesktopPlayer> StartPlayer(const std::vector<std::string>& args, const CSize& client,
                                             PlayerScreen& screen);
  // Finds the player's main window again (after a move or resize); false when it is not shown.
  bool Locate(const DesktopPlayer& player, const CSize& client, PlayerScreen& screen);

  // The hand: to a spot, a pause, then the button down and up.
  void Click(CPoint screen, unsigned button = 1);
  void Press(CPoint screen, unsigned button = 1);
  void Release(unsigned button = 1);
  // Button down at `from`, moved in steps to `to`, released there.
  void Drag(CPoint from, CPoint to);
  // A key (an X keysym name: "space", "F12", "m", "Escape") pressed and let go, with
  // `modifier` ("Alt_L") held around it when given.
  void Key(const char* keysym, const char* modifier = nullptr);

  COLORREF Pixel(CPoint screen) { return m_x->ScreenPixel(screen.x, screen.y); }
  // Polls until `condition` holds; false at the deadline.
  static bool WaitUntil(const std::function<bool()>& condition, Milliseconds timeout);
  bool WaitForPixel(CPoint screen, const std::function<bool(COLORREF)>& wanted, Milliseconds timeout);
  // Writes the whole screen to desktop-shots/`name`.png in the build tree, for a person to look
  // at, and gives the path.
  std::string Screenshot(const std::string& name);

 private:
  std::unique_ptr<displaytest::XvfbServer> m_server;
  std::unique_ptr<displaytest::WindowManager> m_manager;
  std::unique_ptr<displaytest::XTestClient> m_x;
  std::string m_problem;
  bool m_missing = false;
  std::chrono::steady_clock::time_point m_lastPress;
  CPoint m_lastPressPoint{-1, -1};
};

}  // namespace desktoptest
