#pragma once
// What a person sees change on the screen after an input, as checks on pixels and on the X
// windows: a menu at the pointer, the volume popup under the bar's right end, the player
// covering the screen and back. Each either looks once (Is...) or waits with a deadline.
#include "desktop/support/DesktopSession.h"

namespace desktoptest {

// Menus and dialogs open with their top-left corner at the point they are given.
bool IsMenuAt(DesktopSession& session, CPoint corner);
bool WaitForMenuAt(DesktopSession& session, CPoint corner, Milliseconds timeout);
bool WaitForMenuGone(DesktopSession& session, CPoint corner, Milliseconds timeout);

// Where the volume popup opens: 20 pixels left of the bar's right end, under the bar.
CPoint VolumePopupCorner(const PlayerScreen& screen);

// A window of the player covers the whole X screen and hides the bar.
bool IsFullScreen(DesktopSession& session, const DesktopPlayer& player, const PlayerScreen& screen);
bool WaitForFullScreen(DesktopSession& session, const DesktopPlayer& player, const PlayerScreen& screen,
                       Milliseconds timeout);
// The player's window is back at `screen`'s place with its bar painted.
bool WaitForWindowBack(DesktopSession& session, const DesktopPlayer& player, const PlayerScreen& screen,
                       Milliseconds timeout);

}  // namespace desktoptest
