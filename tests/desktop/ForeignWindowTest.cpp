// jovplayer --wid: the control shown inside a window of another program, as a media player is
// embedded in a GTK socket or under xterm -into. The other program is the test's own X client
// with a plain window, and a real GTK 3 program with a Gtk.Socket; the player is driven by real
// X input and read back by pixels and by where the layer believes its window is.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/support/DesktopSession.h"
#include "desktop/support/GtkSocketHost.h"

namespace desktoptest {
namespace {

constexpr Milliseconds kTimeout(10000);
constexpr COLORREF kWhite = RGB(255, 255, 255);  // the other program's window, where nothing covers it

class ForeignWindow : public ::testing::TestWithParam<Desktop> {};

// The container's window as the layer has it on the screen.
std::optional<CRect> LayerRect(DesktopPlayer& player) {
  const nlohmann::json reply = player.Request({"host", "windows"});
  if (reply.value("error", "") != "success") return std::nullopt;
  for (const nlohmann::json& window : reply["data"])
    if (window.value("title", "") == "jovplayer" && window["rect"].size() == 4)
      return CRect(window["rect"][0], window["rect"][1], window["rect"][2], window["rect"][3]);
  return std::nullopt;
}

// Where the bar's middle is when the control covers `rect`.
CPoint BarMiddle(const CRect& rect) { return CPoint(rect.CenterPoint().x, rect.bottom - 3); }

// Waits until the layer puts the container exactly over `rect` and the bar is painted along the
// bottom of it, over the other program's `background`.
bool ShowsOver(DesktopSession& session, DesktopPlayer& player, const CRect& rect, COLORREF background = kWhite) {
  return DesktopSession::WaitUntil(
      [&] {
        const std::optional<CRect> layer = LayerRect(player);
        return layer && *layer == rect && session.Pixel(BarMiddle(rect)) != background;
      },
      kTimeout);
}

TEST_P(ForeignWindow, TheControlLivesInTheOtherProgramsWindowAndEndsWithIt) {
  DesktopSession session(GetParam());
  if (session.Missing()) GTEST_SKIP() << session.Problem();
  ASSERT_EQ(session.Problem(), "");
  displaytest::XTestClient& x = session.X();
  const unsigned long parent = x.MapOtherProgramsWindow(CRect(100, 80, 500, 380));
  std::optional<CRect> placed;
  ASSERT_TRUE(DesktopSession::WaitUntil([&] { return (placed = x.RootRect(parent)).has_value(); }, kTimeout))
      << "the other program's window shows";

  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", parent);
  DesktopPlayer player(session.Display(), {"--wid", id, "--param", "AutoStart=0", DemoClip()});
  ASSERT_TRUE(player.WaitForEvent("StatusChange", 0, kTimeout, "is Opened"));
  ASSERT_TRUE(ShowsOver(session, player, *placed)) << "shown over the other program's window, where it is";

  // The bar's Play button, at its left end, under a real click.
  const size_t mark = player.Mark();
  session.Click(CPoint(placed->left + 7, placed->bottom - 7));
  EXPECT_TRUE(player.WaitForEvent("Play", mark, kTimeout)) << "the click on Play played";

  // The other program resizes its window; the control follows and lays its bar out again.
  x.ResizeWindow(parent, 600, 400);
  ASSERT_TRUE(DesktopSession::WaitUntil([&] { return (placed = x.RootRect(parent)) && placed->Width() == 600; },
                                        kTimeout));
  EXPECT_TRUE(ShowsOver(session, player, *placed)) << "follows the new size";

  // The other program moves it (with openbox, its frame): the layer's screen rectangle follows.
  x.MoveWindow(parent, 40, 30);
  ASSERT_TRUE(DesktopSession::WaitUntil(
      [&] {
        const std::optional<CRect> now = x.RootRect(parent);
        return now && *now != *placed && (placed = now).has_value();
      },
      kTimeout));
  EXPECT_TRUE(ShowsOver(session, player, *placed)) << "follows the new place";

  x.DestroyWindow(parent);
  EXPECT_EQ(player.WaitForExit(Milliseconds(15000)), 0) << "the window's going ends the run";
}

// A GTK program with its socket on the screen, and the player started inside that socket and
// shown there, before each case.
class GtkSocket : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    m_session = std::make_unique<DesktopSession>(GetParam());
    if (m_session->Missing()) GTEST_SKIP() << m_session->Problem();
    ASSERT_EQ(m_session->Problem(), "");
    m_host = std::make_unique<GtkSocketHost>(m_session->Display(), CSize(400, 300));
    if (m_host->Missing()) GTEST_SKIP() << m_host->Problem();
    ASSERT_EQ(m_host->Problem(), "");
    ASSERT_TRUE(DesktopSession::WaitUntil(
        [&] { return (m_placed = m_session->X().RootRect(m_host->SocketWindow())).has_value(); }, kTimeout))
        << "the socket shows";
    ASSERT_TRUE(m_host->WaitForLine("allocation 400 300", kTimeout)) << "the socket fills the window";
    m_background = m_session->Pixel(BarMiddle(*m_placed));

    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", m_host->SocketWindow());
    m_player = std::make_unique<DesktopPlayer>(m_session->Display(), std::vector<std::string>{
                                                                         "--wid", id, "--param", "AutoStart=0", DemoClip()});
    ASSERT_TRUE(m_player->WaitForEvent("StatusChange", 0, kTimeout, "is Opened"));
    EXPECT_TRUE(m_host->WaitForLine("plug-added", kTimeout)) << "GTK takes the player's window as its socket's child";
    ASSERT_TRUE(ShowsOver(*m_session, *m_player, *m_placed, m_background)) << "shown in the socket, where it is";
  }

  std::unique_ptr<DesktopSession> m_session;
  std::unique_ptr<GtkSocketHost> m_host;
  std::optional<CRect> m_placed;  // the socket on the root window
  COLORREF m_background = 0;      // what GTK shows where the bar then comes
  std::unique_ptr<DesktopPlayer> m_player;
};

TEST_P(GtkSocket, TheControlLivesInItAndEndsWhenItsProgramCloses) {
  const size_t mark = m_player->Mark();
  m_session->Click(CPoint(m_placed->left + 7, m_placed->bottom - 7));
  EXPECT_TRUE(m_player->WaitForEvent("Play", mark, kTimeout)) << "a click on the bar's Play button played";

  // The program's window grows (as its user or its layout would have it); GTK gives the socket
  // the new size and the control follows.
  m_host->Resize(640, 400);
  EXPECT_TRUE(m_host->WaitForLine("allocation 640 400", kTimeout));
  ASSERT_TRUE(DesktopSession::WaitUntil(
      [&] { return (m_placed = m_session->X().RootRect(m_host->SocketWindow())) && m_placed->Width() == 640; },
      kTimeout));
  EXPECT_TRUE(ShowsOver(*m_session, *m_player, *m_placed, m_background)) << "follows the socket's new size";
  m_session->Screenshot(std::string("gtk-socket-") + DesktopName(GetParam()));

  EXPECT_EQ(m_host->Close(kTimeout), 0) << "the GTK program closes";
  EXPECT_EQ(m_player->WaitForExit(Milliseconds(15000)), 0) << "the program's going ends the run";
}

TEST_P(GtkSocket, AProgramThatCrashesEndsTheRunToo) {
  // The X server first hands the player's window back to the root, then destroys the socket: the
  // run must end, not go on as a stray window of its own.
  m_host->Kill();
  EXPECT_EQ(m_player->WaitForExit(Milliseconds(15000)), 0) << "the socket's going ends the run";
}

std::string ParamName(const ::testing::TestParamInfo<Desktop>& info) { return DesktopName(info.param); }

INSTANTIATE_TEST_SUITE_P(Desktops, ForeignWindow, ::testing::Values(Desktop::Bare, Desktop::Openbox), ParamName);
INSTANTIATE_TEST_SUITE_P(Desktops, GtkSocket, ::testing::Values(Desktop::Bare, Desktop::Openbox), ParamName);

}  // namespace
}  // namespace desktoptest
