// Which window the control's dialogs belong to: the error dialog is owned by the host's top-level
// window, opens centred over it wherever that stands, and keeps it disabled while it runs; the
// About box, asked for through the dispatch interface, has no parent or owner and leaves the host
// usable until OK or Escape ends it.
#include <cstdlib>

#include "control/ControlFixture.h"
#include "platform/ui/Focus.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "support/UserInput.h"

namespace {

using controltest::ControlTest;
using jovtest::UserScript;
using Step = UserScript::Step;

constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80040216);

// The result is in screen coordinates, so the centres of two different top-level windows can be
// compared directly.
CRect RectOf(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

// Builds a step without pressing anything yet; the key goes out when the script runs the step. The
// key code is captured by value because the step outlives this call.
Step PressKey(UINT key) {
  return [key] { return jovtest::Headless().Key(key) != FALSE; };
}

TEST_F(ControlTest, TheErrorDialogBelongsToTheHostsWindowOpensCentredOverItAndDisablesItMeanwhile) {
  Create({}, CRect(10, 10, 410, 326));
  OpenClip();
  // Places where the folded dialog fits on the screen, centred over the 640 x 480 host.
  for (const CPoint& place : {CPoint(0, 0), CPoint(300, 200), CPoint(380, 280), CPoint(40, 260)}) {
    SCOPED_TRACE(testing::Message() << "host at " << place.x << "," << place.y);
    ASSERT_TRUE(SetWindowPos(m_host, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    Pump();
    // Kept outside the steps because the first one fills it in, the later ones use it, and the
    // IsWindow check needs the old handle after the dialog has gone.
    HWND dialog = nullptr;
    // The script has to exist before the error is reported, since its steps act while the dialog
    // is up. The first step holds until the dialog is visible.
    UserScript user({[&] {
                       dialog = Ctrl().GetErrorDialog().GetSafeHwnd();
                       return dialog && ::IsWindowVisible(dialog);
                     },
                     [&] {
                       EXPECT_EQ(::GetWindow(dialog, GW_OWNER), m_host);
                       EXPECT_FALSE(::IsWindowEnabled(m_host)) << "the owner waits while the dialog is up";
                       const CPoint centre = RectOf(dialog).CenterPoint();
                       const CPoint over = RectOf(m_host).CenterPoint();
                       // One pixel of tolerance covers the halving of odd widths and heights,
                       // which cuts off the remainder.
                       EXPECT_LE(std::abs(centre.x - over.x), 1);
                       EXPECT_LE(std::abs(centre.y - over.y), 1);
                       return true;
                     },
                     PressKey(VK_ESCAPE)});
    Ctrl().GetPlayer()->ReportError(kNotFound, 0);
    Pump();
    EXPECT_TRUE(user.Finished()) << "the dialog did not come up, or did not end with Escape";
    EXPECT_FALSE(Ctrl().GetErrorDialog().IsShown());
    // A dialog that was merely hidden would still be a window, so this shows that it was
    // destroyed.
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_TRUE(::IsWindowEnabled(m_host)) << "enabled again once the dialog has gone";
  }
}

TEST_F(ControlTest, TheAboutBoxHasNoParentAndLeavesTheHostUsableUntilOkOrEscape) {
  Create();
  // Each ending takes the box's handle as an argument, as it is known only once the box is up. OK
  // needs it to find the button; Escape ignores it.
  const struct {
    const char* name;
    std::function<bool(HWND)> end;
  } endings[] = {
      {"OK", [](HWND about) {
         jovtest::ClickOn(::GetDlgItem(about, IDOK));
         return true;
       }},
      {"Escape", [](HWND) { return jovtest::Headless().Key(VK_ESCAPE) != FALSE; }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    HWND about = nullptr;
    UserScript user({[&] {
                       // The box has no link to the host through which it could be found, so it is
                       // recognised as the active window that is not the host.
                       about = ::GetActiveWindow();
                       return about && about != m_host;
                     },
                     [&] {
                       char caption[64] = {};
                       ::GetWindowTextA(about, caption, sizeof caption);
                       EXPECT_STREQ(caption, "About Tivano Control");
                       EXPECT_EQ(::GetParent(about), nullptr);
                       // Asked separately because under Win32 rules GetParent also returns null
                       // for an owned window without the popup style; a null parent alone would
                       // not prove that there is no owner.
                       EXPECT_EQ(::GetWindow(about, GW_OWNER), nullptr);
                       EXPECT_TRUE(::IsWindowEnabled(m_host)) << "the host stays usable";
                       EXPECT_TRUE(::IsWindowEnabled(Window()));
                       return true;
                     },
                     [&] { return ending.end(about); }});
    // The call returns only after the box has ended, so the script prepared above has to check and
    // close it from within the call.
    Call("AboutBox");
    EXPECT_TRUE(user.Finished()) << "the box did not come up, or did not end";
    EXPECT_FALSE(::IsWindow(about)) << "destroyed when the call returns";
    EXPECT_TRUE(::IsWindowEnabled(m_host));
  }
}

}  // namespace
