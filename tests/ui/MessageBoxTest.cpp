// Message boxes as real modal boxes: closed by a click on OK, by Escape, with the owner disabled
// while they run, the icon asked for drawn, and bad requests refused.
#include <gtest/gtest.h>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timers.h"
#include "platform/ui/VirtualKeys.h"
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

TEST_F(DialogTest, AMessageBoxClosedByAClickOnOk) {
  COLORREF iconPixel = 0;
  CString caption;
  BoxDriver driver([&](HWND box) {
    char text[64] = {};
    ::GetWindowTextA(box, text, sizeof(text));
    caption = text;
    WriteSnapshot(box, "messagebox_warning");
    CRect rect;
    ::GetWindowRect(box, &rect);
    // The warning sign sits 11 pixels into the client area: its middle is yellow.
    iconPixel = Headless().Snapshot(nullptr)->PixelAt(rect.left + 3 + 11 + 12, rect.top + 3 + 19 + 11 + 20);
    ClickOn(::GetDlgItem(box, IDOK));
  });
  EXPECT_EQ(MessageBoxA(driver.Window(), "Failed to create control bar. Quitting.", "Player", MB_OK | MB_ICONEXCLAMATION),
            IDOK);
  EXPECT_EQ(caption, CString("Player"));
  EXPECT_EQ(iconPixel, RGB(255, 255, 0));
  EXPECT_FALSE(driver.OwnerWasEnabled());
  EXPECT_TRUE(::IsWindowEnabled(driver.Window()));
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
