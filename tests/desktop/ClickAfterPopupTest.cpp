// The first click after a popup or a dialog of the player went away, without and with a window
// manager: it acts at once, as a person expects, and is not taken for the end of the click that
// made the popup go. (Whether that end is lost depends on when the player reads the press; the
// presenter's own test on Xvfb orders it exactly.)
#include <gtest/gtest.h>

#include "desktop/DesktopFixture.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowStyles.h"

namespace desktoptest {
namespace {

using ClickAfterPopup = DesktopFixture;

constexpr Milliseconds kExitTimeout(15000);
// The error dialog: 262 dialog units wide (393 pixels) and, folded, 83 pixels of client area;
// the centre of its Close button lies 229 x 13 dialog units (344 x 21 pixels) into it.
const CSize kErrorDialogClient(393, 83);
const CPoint kCloseButtonCentre(344, 21);
// On the player's client area, beside the picture.
const CPoint kBesidePicture(60, 60);

// The player's windows other than its main one.
std::vector<displaytest::ShownWindow> PopupsOf(DesktopSession& session, const DesktopPlayer& player) {
  std::vector<displaytest::ShownWindow> shown = session.X().WindowsOf(player.Pid());
  if (!shown.empty()) shown.erase(shown.begin());
  return shown;
}

CPoint CloseBoxCentre(const PlayerScreen& screen) {
  const CRect& window = screen.WindowRect();
  const CPoint centre = plat::CloseBoxRect(WS_OVERLAPPEDWINDOW, 0, window.Size()).CenterPoint();
  return CPoint(window.left + centre.x, window.top + centre.y);
}

// A missing clip brings up the error dialog; its Close button ends it, and one click on the
// main window's close box ends the container.
TEST_P(ClickAfterPopup, OneClickOnTheCloseBoxAfterTheErrorDialog) {
  ASSERT_TRUE(Start({"/no/such/clip.ogv"}));
  std::vector<displaytest::ShownWindow> popups;
  ASSERT_TRUE(DesktopSession::WaitUntil([&] { return (popups = PopupsOf(*m_session, *m_player)).size() == 1; },
                                        kActionTimeout))
      << "no error dialog";
  const PlayerScreen dialog(popups[0].id, popups[0].rect, kErrorDialogClient);
  m_session->Click(dialog.ToScreen(kCloseButtonCentre));
  ASSERT_TRUE(DesktopSession::WaitUntil([&] { return PopupsOf(*m_session, *m_player).empty(); }, kActionTimeout))
      << "the error dialog stayed up after a click on Close";
  m_session->Click(CloseBoxCentre(m_screen));
  const std::optional<int> status = m_player->WaitForExit(kExitTimeout);
  if (!status) m_session->Screenshot(std::string("close-box-after-error-dialog-") + DesktopName(GetParam()));
  EXPECT_EQ(status, std::optional<int>(0)) << "one click on the close box did not end the container";
}

// The volume popup goes at a click beside it; the next click, on Play, plays.
TEST_P(ClickAfterPopup, OneClickOnPlayAfterTheVolumePopup) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(ReopenClip());
  const CPoint corner = VolumePopupCorner(m_screen);
  m_session->Click(m_screen.BarItemCentre(BarItemVolume));
  ASSERT_TRUE(WaitForMenuAt(*m_session, corner, kActionTimeout)) << "the volume popup never showed";
  m_session->Click(m_screen.ToScreen(kBesidePicture));
  ASSERT_TRUE(WaitForMenuGone(*m_session, corner, kActionTimeout)) << "a click beside the popup left it up";
  const size_t mark = m_player->Mark();
  m_session->Click(m_screen.BarItemCentre(BarItemPlayPause));
  const bool played = m_player->WaitForEvent("Play", mark, kActionTimeout).has_value();
  if (!played) m_session->Screenshot(std::string("play-after-volume-popup-") + DesktopName(GetParam()));
  EXPECT_TRUE(played) << "one click on Play after the volume popup gave no Play event";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ClickAfterPopup, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         DesktopParamName);

}  // namespace
}  // namespace desktoptest
