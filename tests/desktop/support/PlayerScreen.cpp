/*
 * Works out where the control and its bar items lie on the screen from a window rectangle and a
 * client size. The items are laid out once, at construction, by a real bar and kept in bar
 * coordinates. BarItem shifts them to the bar's place at the bottom of the client area, and the
 * spot methods pick points from the result. Nothing here follows the window, so a moved or resized
 * one needs a new PlayerScreen.
 */
#include "desktop/support/PlayerScreen.h"

#include "control/CTivanoCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace desktoptest {
namespace {

constexpr const char* kParentClass = "DesktopTestBarParent";

bool RegisterParentClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = kParentClass;
  // The static runs the registration once per process; later calls get that first result, even a
  // failure.
  static const bool registered = RegisterClassA(&windowClass) != 0;
  return registered;
}

}  // namespace

std::array<CRect, BarItemVolume + 1> BarItemsFor(int width) {
  std::array<CRect, BarItemVolume + 1> items{};
  if (!RegisterParentClass()) return items;
  HWND parent = CreateWindowExA(0, kParentClass, "", WS_POPUP | WS_VISIBLE, 0, 0, width, BAR_HEIGHT, nullptr,
                                nullptr, nullptr, nullptr);
  if (!parent) return items;
  {
    // The block ends the bar object's life before its parent window is destroyed.
    CMediaControlBar bar;
    if (bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, BAR_HEIGHT), CWnd::FromHandle(parent),
                   1)) {
      for (int item = BarItemPlayPause; item <= BarItemVolume; ++item) items[item] = bar.GetItemRect(item);
      bar.DestroyWindow();
    }
  }
  DestroyWindow(parent);
  return items;
}

PlayerScreen::PlayerScreen(displaytest::XWindowId window, const CRect& windowRect, const CSize& client)
    : m_window(window), m_windowRect(windowRect), m_client(client), m_items(BarItemsFor(client.cx)) {}

CRect PlayerScreen::ClientRect() const {
  // For a 408 by 334 window around a 400 by 300 client, the border is 4 and the top is 334 - 300 -
  // 4 = 30. Equal sizes give 0 for both.
  const int border = (m_windowRect.Width() - m_client.cx) / 2;
  const int top = m_windowRect.Height() - m_client.cy - border;
  const CPoint origin(m_windowRect.left + border, m_windowRect.top + top);
  return CRect(origin, m_client);
}

CPoint PlayerScreen::ToScreen(CPoint client) const {
  const CRect area = ClientRect();
  return CPoint(area.left + client.x, area.top + client.y);
}

CRect PlayerScreen::BarItem(int item) const {
  CRect rect = m_items[static_cast<size_t>(item)];
  // The bar takes the last BAR_HEIGHT rows of the client area, and m_items counts from the bar's
  // own corner.
  const CPoint barOrigin = ToScreen(CPoint(0, m_client.cy - BAR_HEIGHT));
  rect.OffsetRect(barOrigin.x, barOrigin.y);
  return rect;
}

CPoint PlayerScreen::BarItemCentre(int item) const { return BarItem(item).CenterPoint(); }

CPoint PlayerScreen::ShadeSpot(int item) const {
  const CRect rect = BarItem(item);
  // The right edge is exclusive, so this is the last column but one of the item.
  return CPoint(rect.right - 2, rect.top + BAR_HEIGHT / 2);
}

CPoint PlayerScreen::PlayTriangleSpot() const {
  const CRect rect = BarItem(BarItemPlayPause);
  return CPoint(rect.left + 5, rect.top + BAR_HEIGHT / 2);
}

CPoint PlayerScreen::PauseBarSpot() const {
  const CRect rect = BarItem(BarItemPlayPause);
  // Two pixels right of the middle: an item 30 wide starting at 100 gives x = 117.
  return CPoint(rect.left + rect.Width() / 2 + 2, rect.top + BAR_HEIGHT / 2);
}

CPoint PlayerScreen::MuteCrossSpot() const {
  const CRect rect = BarItem(BarItemVolume);
  return CPoint(rect.left + 11, rect.top + 11);
}

}  // namespace desktoptest
