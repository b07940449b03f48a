// Message boxes as real modal boxes: closed by a click on OK, by Escape, with the owner disabled
// while they run, the icon asked for drawn, and bad requests refused.
#include <gtest/gtest.h>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "ui/DialogTestSupport.h"

namespace dlgtest {
namespace {

using uitest::Headless;

// A window whose 10 ms timer hands the box that is up (the active window) to `act`, once.
class BoxDriver {
 public:
  explicit BoxDriver(std::function<void(HWND box)> act)
      : m_window(uitest::MakeWindow(uitest::WindowRecipe("driver").Rect(CRect(300, 200, 700, 500)))) {
    uitest::SetHandler(m_window, [this, act](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message != WM_TIMER) return std::nullopt;
      HWND box = ::GetActiveWindow();
      if (box && box != window && !m_done) {
        m_done = true;
        m_ownerEnabled = ::IsWindowEnabled(window) != FALSE;
        act(box);
      }
      return 0;
    });
    SetTimer(m_window, 1, 10, nullptr);
  }
  HWND Window() const { return m_window; }
  bool OwnerWasEnabled() const { return m_ownerEnabled; }

 private:
  uitest::WindowGuard m_window;
  bool m_done = false;
  bool m_ownerEnabled = true;
};

TEST_F(DialogTest, AMessageBoxClosedByAClickOnOkShowsTheIconAskedFor) {
  // Points of each icon (from its top-left corner) and the colour the sign has there.
  struct Case {
    UINT icon;
    const char* snapshot;
    CPoint point;
    COLORREF color;
  };
  const Case cases[] = {{MB_ICONEXCLAMATION, "messagebox_warning", CPoint(12, 20), RGB(255, 255, 0)},
                        {MB_ICONQUESTION, "messagebox_question", CPoint(15, 23), RGB(0, 0, 255)},
                        {MB_ICONQUESTION, "", CPoint(6, 16), RGB(255, 255, 255)},
                        {MB_ICONHAND, "messagebox_error", CPoint(8, 16), RGB(255, 0, 0)}};
  for (const Case& c : cases) {
    COLORREF iconPixel = 0;
    CString caption;
    BoxDriver driver([&](HWND box) {
      char text[64] = {};
      ::GetWindowTextA(box, text, sizeof(text));
      caption = text;
      if (*c.snapshot) WriteSnapshot(box, c.snapshot);
      CRect rect;
      ::GetWindowRect(box, &rect);
      // The icon sits 11 pixels into the client area, under a 3-pixel frame and the caption.
      iconPixel = Headless().Snapshot(nullptr)->PixelAt(rect.left + 3 + 11 + c.point.x,
                                                        rect.top + 3 + 19 + 11 + c.point.y);
      ClickOn(::GetDlgItem(box, IDOK));
    });
    EXPECT_EQ(MessageBoxA(driver.Window(), "Failed to create control bar. Quitting.", "Player", MB_OK | c.icon),
              IDOK);
    EXPECT_EQ(caption, CString("Player"));
    EXPECT_EQ(iconPixel, c.color) << c.icon << " at " << c.point.x << "," << c.point.y;
    EXPECT_FALSE(driver.OwnerWasEnabled());
    EXPECT_TRUE(::IsWindowEnabled(driver.Window()));
  }
}

TEST_F(DialogTest, EscapeGivesOkOrCancelAsTheButtonsSay) {
  struct Case {
    UINT type;
    UINT key;
    int result;
  };
  const Case cases[] = {{MB_OK, VK_ESCAPE, IDOK},
                        {MB_OKCANCEL | MB_ICONERROR, VK_ESCAPE, IDCANCEL},
                        {MB_OKCANCEL | MB_ICONINFORMATION, VK_RETURN, IDOK}};
  for (const Case& c : cases) {
    BoxDriver driver([&](HWND) { Headless().Key(c.key); });
    EXPECT_EQ(AfxMessageBox("Failed to create spin control. Quitting.", c.type), c.result) << c.type;
  }
}

TEST_F(DialogTest, MessageBoxRefusesWhatItCannotShow) {
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, "x", MB_OK), 0);
  EXPECT_EQ(MessageBoxA(nullptr, "yes or no?", "x", 0x4 /* MB_YESNO */), 0);
  EXPECT_EQ(MessageBoxA(reinterpret_cast<HWND>(0x5), "stale owner", "x", MB_OK), 0);
  EXPECT_EQ(AfxMessageBox(4321u), 0);  // no such string
  unsigned before = plat::BeepCount();
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(plat::BeepCount(), before + 1);
}

}  // namespace
}  // namespace dlgtest
