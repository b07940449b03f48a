// What a person does to the player's window through the desktop, without and with a window
// manager: reads its title, closes it, moves it, resizes it. Each is a real X request (or, with
// openbox, the manager's own key) and nothing else reaches the container meanwhile; the result
// is read from the X server: windows, pixels and the container's exit.
#include <gtest/gtest.h>

#include "desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

constexpr Milliseconds kExitTimeout(15000);

using DesktopOperations = DesktopFixture;

// The events a container prints from `mark` on, its replies left out.
std::vector<nlohmann::json> EventsSince(const DesktopPlayer& player, size_t mark) {
  std::vector<nlohmann::json> events;
  for (const nlohmann::json& line : player.LinesSince(mark))
    if (line.contains("event")) events.push_back(line);
  return events;
}

TEST_P(DesktopOperations, TitleIsTheWindowText) {
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(m_session->X().WindowName(m_screen.Window()), "jovplayer");
}

// The desktop's close request ends the container as IPC quit does: status 0, the same last events.
TEST_P(DesktopOperations, CloseRequestEndsTheContainerAsQuitDoes) {
  std::vector<nlohmann::json> afterQuit;
  {
    ASSERT_TRUE(Start({"--param", "AutoStart=0", DemoClip()}));
    ASSERT_TRUE(m_player->WaitForEvent("StatusChange", 0, Milliseconds(10000), "is Opened"));
    const size_t mark = m_player->Mark();
    m_player->Request({"host", "quit"});
    ASSERT_EQ(m_player->WaitForExit(kExitTimeout), 0);
    afterQuit = EventsSince(*m_player, mark);
    m_player.reset();
  }
  ASSERT_TRUE(Start({"--param", "AutoStart=0", DemoClip()}));
  ASSERT_TRUE(m_player->WaitForEvent("StatusChange", 0, Milliseconds(10000), "is Opened"));
  const size_t mark = m_player->Mark();
  if (GetParam() == Desktop::Openbox) {
    // The manager closes the window that has the focus: a click on the caption gives it.
    m_session->Click(CPoint(m_screen.WindowRect().left + 100, m_screen.WindowRect().top + 8));
    m_session->Key("F4", "Alt_L");
  } else {
    m_session->X().RequestClose(m_screen.Window());
  }
  const std::optional<int> status = m_player->WaitForExit(kExitTimeout);
  EXPECT_EQ(status, std::optional<int>(0)) << "the container did not end with status 0 on the desktop's close request";
  if (status) {
    EXPECT_EQ(EventsSince(*m_player, mark), afterQuit);
  }
}

// Moved by the desktop, the player places its volume popup from where the window now is.
TEST_P(DesktopOperations, VolumePopupOpensUnderTheBarAfterAMove) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(ReopenClip());
  const CRect before = m_screen.WindowRect();
  m_session->X().MoveWindow(m_screen.Window(), 220, 160);
  PlayerScreen moved;
  ASSERT_TRUE(DesktopSession::WaitUntil(
      [&] { return m_session->Locate(*m_player, kClient, moved) && moved.WindowRect() != before; }, kActionTimeout))
      << "the window did not move";
  ASSERT_TRUE(m_session->WaitForPixel(moved.ShadeSpot(BarItemSeek),
                                      [](COLORREF c) { return c == Grey(CMediaControlBar::kShadeNormal); },
                                      kActionTimeout))
      << "the moved window never showed its bar";
  m_session->Click(moved.BarItemCentre(BarItemVolume));
  const bool atNewPlace = WaitForMenuAt(*m_session, VolumePopupCorner(moved), kActionTimeout);
  m_session->Screenshot(std::string("moved-volume-popup-") + DesktopName(GetParam()));
  EXPECT_TRUE(atNewPlace) << "no volume popup at " << VolumePopupCorner(moved).x << "," << VolumePopupCorner(moved).y
                          << " under the moved bar";
  EXPECT_FALSE(IsMenuAt(*m_session, VolumePopupCorner(m_screen))) << "the popup opened at the old place";
}

// Resized by the desktop, the control lays itself out again: the bar along the new bottom, the
// window's frame drawn at its new right and bottom, no strip of old or black pixels.
TEST_P(DesktopOperations, ResizeLaysTheControlOutAgain) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(ReopenClip());
  const CRect before = m_screen.WindowRect();
  // The frame's right and bottom edges as drawn at the first size; a frame left at its old place
  // shows black or stale pixels at the new edges instead.
  const COLORREF rightEdge = m_session->Pixel(CPoint(before.right - 2, before.top + before.Height() / 2));
  const COLORREF bottomEdge = m_session->Pixel(CPoint(before.left + before.Width() / 2, before.bottom - 2));
  const CSize grown(kClient.cx + 120, kClient.cy + 80);
  m_session->X().ResizeWindow(m_screen.Window(), before.Width() + 120, before.Height() + 80);
  PlayerScreen resized;
  ASSERT_TRUE(DesktopSession::WaitUntil(
      [&] { return m_session->Locate(*m_player, grown, resized) && resized.WindowRect().Size() != before.Size(); },
      kActionTimeout))
      << "the X window did not take the new size";
  const bool barAtBottom = m_session->WaitForPixel(
      resized.ShadeSpot(BarItemSeek), [](COLORREF c) { return c == Grey(CMediaControlBar::kShadeNormal); },
      kActionTimeout);
  m_session->Screenshot(std::string("resized-") + DesktopName(GetParam()));
  EXPECT_TRUE(barAtBottom) << "no bar along the new bottom";
  EXPECT_EQ(m_session->Pixel(resized.BarItem(BarItemVolume).TopLeft() + CPoint(4, 8)), kSpeakerYellow)
      << "no speaker at the new right end of the bar";
  EXPECT_NE(m_session->Pixel(m_screen.ShadeSpot(BarItemSeek)), Grey(CMediaControlBar::kShadeNormal))
      << "the bar is still drawn at the old bottom";
  const CRect window = resized.WindowRect();
  EXPECT_EQ(m_session->Pixel(CPoint(window.right - 2, window.top + window.Height() / 2)), rightEdge) << "right edge";
  EXPECT_EQ(m_session->Pixel(CPoint(window.left + window.Width() / 2, window.bottom - 2)), bottomEdge)
      << "bottom edge";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopOperations, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         DesktopParamName);

}  // namespace
}  // namespace desktoptest
