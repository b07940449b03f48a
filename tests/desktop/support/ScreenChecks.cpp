/*
 * Turns screen pixels and the X server's window list into yes-or-no answers about menus and full
 * screen. The single checks sample once, and the waiting functions repeat such samples until they
 * hold or the timeout ends. For the player, the rectangle of its largest window is paired with the
 * shade at the seek item, which tells whether the bar is showing.
 */
#include "desktop/support/ScreenChecks.h"

namespace desktoptest {
namespace {

// Inside the menu's face, clear of its 3-D frame.
constexpr int kInset = 4;

}  // namespace

// For a corner at (100, 50) the face is sampled at (104, 54) and (124, 64), the outside at (97,
// 54) and (104, 47). The outside samples pin the corner down: a larger grey area that merely
// covers the point does not pass. A background of exactly the face colour would make the check
// fail.
bool IsMenuAt(DesktopSession& session, CPoint corner) {
  // The face starts at the corner, and neither the pixels left of it nor those above belong to
  // the menu.
  return session.Pixel(CPoint(corner.x + kInset, corner.y + kInset)) == kMenuFace &&
         session.Pixel(CPoint(corner.x + kInset + 20, corner.y + kInset + 10)) == kMenuFace &&
         session.Pixel(CPoint(corner.x - 3, corner.y + kInset)) != kMenuFace &&
         session.Pixel(CPoint(corner.x + kInset, corner.y - 3)) != kMenuFace;
}

bool WaitForMenuAt(DesktopSession& session, CPoint corner, Milliseconds timeout) {
  return DesktopSession::WaitUntil([&] { return IsMenuAt(session, corner); }, timeout);
}

// Watches a single pixel just inside the corner, so whatever shows there next must differ from
// kMenuFace.
bool WaitForMenuGone(DesktopSession& session, CPoint corner, Milliseconds timeout) {
  return session.WaitForPixel(CPoint(corner.x + kInset, corner.y + kInset),
                              [](COLORREF c) { return c != kMenuFace; }, timeout);
}

CPoint VolumePopupCorner(const PlayerScreen& screen) {
  const CRect volume = screen.BarItem(BarItemVolume);
  return CPoint(volume.right - 20, volume.bottom);
}

bool IsFullScreen(DesktopSession& session, const DesktopPlayer& player, const PlayerScreen& screen) {
  const std::vector<displaytest::ShownWindow> shown = session.X().WindowsOf(player.Pid());
  // WindowsOf sorts the largest first, so one look at the front is enough. The size is literal and
  // has to match the test's X screen.
  if (shown.empty() || shown[0].rect != CRect(0, 0, 1024, 768)) return false;
  // The rectangle alone does not prove that the bar is hidden, so the seek item's windowed place
  // must show neither of its shades.
  const COLORREF track = session.Pixel(screen.ShadeSpot(BarItemSeek));
  return track != Grey(CMediaControlBar::kShadeNormal) && track != Grey(CMediaControlBar::kShadeHover);
}

bool WaitForFullScreen(DesktopSession& session, const DesktopPlayer& player, const PlayerScreen& screen,
                       Milliseconds timeout) {
  return DesktopSession::WaitUntil([&] { return IsFullScreen(session, player, screen); }, timeout);
}

bool WaitForWindowBack(DesktopSession& session, const DesktopPlayer& player, const PlayerScreen& screen,
                       Milliseconds timeout) {
  return DesktopSession::WaitUntil(
      [&] {
        const std::vector<displaytest::ShownWindow> shown = session.X().WindowsOf(player.Pid());
        if (shown.empty() || shown[0].rect != screen.WindowRect()) return false;
        const COLORREF track = session.Pixel(screen.ShadeSpot(BarItemSeek));
        // Either shade will do, since the pointer may be resting on the item.
        return track == Grey(CMediaControlBar::kShadeNormal) || track == Grey(CMediaControlBar::kShadeHover);
      },
      timeout);
}

}  // namespace desktoptest
