#pragma once
// Where the container's control is on the X screen: its top-level X window as the server has
// it (wherever the desktop put it), the client area inside the window's own frame, and the
// control bar's items there, laid out by the real bar. Also the pixel spots the bar's drawing
// gives each item (the shade at the middle row, the play triangle, the pause bars, the mute
// cross). Plain values; any thread.
#include <array>

#include "display/XTestClient.h"
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "widgets/CMediaControlBar.h"

namespace desktoptest {

// The rectangles of the bar's items 1 to 5 (index = BarItem) on a bar `width` wide, as the
// control bar lays itself out; made with a real bar on the test's headless presenter.
std::array<CRect, BarItemVolume + 1> BarItemsFor(int width);

class PlayerScreen {
 public:
  PlayerScreen() = default;
  // `windowRect` is the X window on the root; `client` the control's size inside it.
  PlayerScreen(displaytest::XWindowId window, const CRect& windowRect, const CSize& client);

  displaytest::XWindowId Window() const { return m_window; }
  const CRect& WindowRect() const { return m_windowRect; }
  // The client area on the screen: the window's frame is as wide at the left, right and bottom,
  // and the caption takes the rest at the top (no frame at all when the desktop draws it).
  CRect ClientRect() const;
  CPoint ToScreen(CPoint client) const;
  // An item of the bar, on the screen.
  CRect BarItem(int item) const;
  CPoint BarItemCentre(int item) const;
  // The middle row of an item, right of anything drawn on it: the item's shade shows there.
  CPoint ShadeSpot(int item) const;
  // Inside the play triangle (green while Play is offered) and a pause bar (yellow while
  // Pause is), of the play/pause item.
  CPoint PlayTriangleSpot() const;
  CPoint PauseBarSpot() const;
  // On the mute cross of the volume item, beside the speaker: red while muted.
  CPoint MuteCrossSpot() const;

 private:
  displaytest::XWindowId m_window = 0;
  CRect m_windowRect;
  CSize m_client;
  std::array<CRect, BarItemVolume + 1> m_items{};
};

constexpr COLORREF kPlayGreen = RGB(0, 255, 0);
constexpr COLORREF kPauseYellow = RGB(255, 255, 0);
constexpr COLORREF kMuteRed = RGB(255, 0, 0);
constexpr COLORREF kSpeakerYellow = RGB(255, 255, 0);
// The face of the layer's menus and dialogs.
constexpr COLORREF kMenuFace = RGB(192, 192, 192);
constexpr COLORREF Grey(int shade) { return RGB(shade, shade, shade); }

}  // namespace desktoptest
