// The control playing real video in a framed host window that lays it out over its whole client
// area after each resize, as a container does: every resize, narrower or wider, down to a
// control of one pixel, leaves on the screen exactly what a repaint of everything shows, while
// the video plays and while it is paused; and the picture keeps playing in every part of it
// while the context menu is open over it.
#include <cstdlib>
#include <set>
#include <sstream>

#include "control/RealMediaFixture.h"
#include "platform/gdi/Surface.h"
#include "platform/com/OleObject.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"
#include "player/PlayerTypes.h"
#include "support/UserInput.h"

namespace {

constexpr DWORD kHostStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 12 && std::abs(GetGValue(a) - GetGValue(b)) <= 12 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 12;
}

// What a timer saw of the picture while the menu was up: the picture's colours one after the
// other, and where a part of it showed another colour than its centre. The test thread's only:
// the menu's loop runs the timer.
struct MenuWatch {
  HWND host = nullptr;
  CRect picture;  // in the host window's coordinates
  std::vector<COLORREF> colours;
  std::string frozen;
  int probes = 0;
};
thread_local MenuWatch* t_watch = nullptr;

void ProbePictureUnderMenu(HWND, UINT, UINT_PTR, DWORD) {
  const std::vector<HWND> menus = plat::TrackedMenuWindows();
  if (!t_watch || menus.empty()) return;
  MenuWatch& watch = *t_watch;
  std::shared_ptr<plat::Surface> shot = jovtest::Headless().Snapshot(watch.host);
  if (shot) {
    const COLORREF centre = shot->PixelAt(watch.picture.CenterPoint().x, watch.picture.CenterPoint().y);
    if (watch.colours.empty() || !Near(watch.colours.back(), centre)) watch.colours.push_back(centre);
    for (int y = watch.picture.top; y < watch.picture.bottom && watch.frozen.empty(); y += 2)
      for (int x = watch.picture.left; x < watch.picture.right && watch.frozen.empty(); x += 2)
        if (!Near(shot->PixelAt(x, y), centre)) {
          std::ostringstream where;
          where << "(" << x << "," << y << ") shows " << std::hex << shot->PixelAt(x, y) << " while the centre shows "
                << centre;
          watch.frozen = where.str();
        }
  }
  // Three colours are two changes of the whole picture; a few seconds at most in any case.
  if (watch.colours.size() >= 3 || !watch.frozen.empty() || ++watch.probes > 200)
    PostMessageA(menus.front(), WM_KEYDOWN, VK_ESCAPE, 0);
}

class PictureRepaintTest : public controltest::RealMediaHost {
 protected:
  PictureRepaintTest() : RealMediaHost(kHostStyle) {}

  // The host's frame takes the new size first and tells the control afterwards, as the
  // container's WM_SIZE does.
  void ResizeHost(const CSize& client) {
    CRect frame(0, 0, client.cx, client.cy);
    AdjustWindowRectEx(&frame, kHostStyle, FALSE, 0);
    ASSERT_TRUE(SetWindowPos(m_host, nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER));
    const CRect position(0, 0, client.cx, client.cy);
    CComPtr<IOleObject> object;
    ASSERT_EQ(m_control.QueryInterface(&object), S_OK);
    ASSERT_EQ(object->SetObjectRects(&position), S_OK);
    Pump();
  }

  // The host window's rectangle of the control's child that shows the video (none while it is
  // hidden), and of the bar.
  CRect ChildInHost(HWND child) {
    CRect rect;
    if (!child || !IsWindowVisible(child)) return rect;
    GetWindowRect(child, &rect);
    CRect host;
    GetWindowRect(m_host, &host);
    rect.OffsetRect(-host.left, -host.top);
    return rect;
  }
  HWND VideoWindow() {
    for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && GetDlgCtrlID(child) != static_cast<int>(IDC_CONTROLBAR)) return child;
    return nullptr;
  }

  // Where what the screen shows of the host differs from a repaint of everything (frame, client
  // area, every child), outside `skip` (host window coordinates): the pixels a resize left
  // stale, described for the first few.
  std::string StalePixels(const std::vector<CRect>& skip) {
    std::shared_ptr<plat::Surface> shown = jovtest::Headless().Snapshot(m_host);
    RedrawWindow(m_host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::shared_ptr<plat::Surface> repainted = jovtest::Headless().Snapshot(m_host);
    if (!shown || !repainted) return "no snapshot";
    if (shown->Width() != repainted->Width() || shown->Height() != repainted->Height()) return "sizes differ";
    std::ostringstream found;
    int count = 0;
    for (int y = 0; y < shown->Height(); ++y)
      for (int x = 0; x < shown->Width(); ++x) {
        bool skipped = false;
        for (const CRect& rect : skip) skipped = skipped || rect.PtInRect(CPoint(x, y));
        if (skipped || shown->PixelAt(x, y) == repainted->PixelAt(x, y)) continue;
        if (count++ < 5) found << "(" << x << "," << y << ") shows " << std::hex << shown->PixelAt(x, y) << " for "
                               << repainted->PixelAt(x, y) << std::dec << "; ";
      }
    if (count) found << count << " stale pixels";
    return found.str();
  }
};

TEST_F(PictureRepaintTest, EveryResizeLeavesNoStalePixelWhilePlayingOrPaused) {
  Create({{"ShowErrorPopup", CComVariant(false)}, {"Repeat", CComVariant(true)}}, CRect(0, 0, 480, 360));
  ResizeHost(CSize(480, 360));
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("colours.ogv").c_str())}), 1);
  ASSERT_TRUE(WaitForState(PLAYER_PLAYING));
  // Narrower, lower, both, wider again, about the bar's height and down to one pixel.
  const CSize sizes[] = {CSize(300, 200), CSize(110, 60), CSize(640, 400), CSize(200, 17), CSize(90, 16),
                         CSize(1, 1),     CSize(16, 40),  CSize(320, 240), CSize(321, 180), CSize(480, 360)};
  for (bool playing : {true, false}) {
    if (!playing) {
      EXPECT_EQ(CallLong("Pause"), 0);
      ASSERT_TRUE(WaitForState(PLAYER_PAUSED));
    }
    // The picture fills the area above the bar, or stays at its own size with a black margin.
    for (bool stretched : {true, false}) {
      Put("StretchVideo", CComVariant(stretched));
      for (const CSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << (playing ? "playing" : "paused") << (stretched ? ", stretched" : "")
                                        << " at " << size.cx << "x" << size.cy);
        ResizeHost(size);
        CRect client;
        GetClientRect(Window(), &client);
        ASSERT_EQ(client.Size(), size);
        // What plays changes between the two pictures: the video and the bar's counter.
        std::vector<CRect> changing;
        if (playing) changing = {ChildInHost(VideoWindow()), ChildInHost(GetDlgItem(Window(), IDC_CONTROLBAR))};
        EXPECT_EQ(StalePixels(changing), "");
      }
    }
  }
}

TEST_F(PictureRepaintTest, ThePictureKeepsPlayingEverywhereWhileTheContextMenuIsOpenOverIt) {
  Create({{"ShowErrorPopup", CComVariant(false)}, {"Repeat", CComVariant(true)}, {"StretchVideo", CComVariant(true)}},
         CRect(0, 0, 480, 360));
  ResizeHost(CSize(480, 360));
  // One colour a second, a whole frame at a time.
  EXPECT_EQ(CallLong("Open", {CComVariant(Media("colours.ogv").c_str())}), 1);
  ASSERT_TRUE(WaitForState(PLAYER_PLAYING));
  MenuWatch watch;
  watch.host = m_host;
  watch.picture = ChildInHost(VideoWindow());
  ASSERT_FALSE(watch.picture.IsRectEmpty());
  t_watch = &watch;
  const UINT_PTR timer = SetTimer(m_host, 78, 25, ProbePictureUnderMenu);
  ASSERT_NE(timer, 0u);
  // A right click near the picture's top-left corner: the menu covers much of the picture.
  ::SendMessageA(Window(), WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  KillTimer(m_host, 78);
  t_watch = nullptr;
  Pump();
  EXPECT_TRUE(plat::TrackedMenuWindows().empty());
  EXPECT_EQ(watch.frozen, "");
  if (watch.frozen.empty()) {
    EXPECT_GE(watch.colours.size(), 3u) << "the menu was not up while the picture changed twice";
  }
}

}  // namespace
