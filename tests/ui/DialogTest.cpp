// Dialogs from templates: the modal loop and its ends (Enter, Escape, the close command), Tab
// between tab stops, data exchange, a modal loop nested in a timer handler, geometry from dialog
// units with centring, modeless dialogs, and snapshots of the controls.
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/CStatic.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "ui/DialogTestSupport.h"

namespace dlgtest {
namespace {

using Step = ScriptedDialog::Step;
using uitest::Headless;

Step Press(UINT key, plat::KeyModifiers modifiers = plat::KeyModifiers::None) {
  return [key, modifiers](ScriptedDialog&) { return Headless().Key(key, modifiers) != FALSE; };
}

Step TypeText(const char* text) {
  return [text](ScriptedDialog&) { return Headless().Type(text) != FALSE; };
}

TEST_F(DialogTest, TabWalksTheTabStopsInTemplateOrderAndWrapsRound) {
  std::vector<int> focused;
  Step record = [&focused](ScriptedDialog&) {
    focused.push_back(::GetDlgCtrlID(::GetFocus()));
    return true;
  };
  std::vector<Step> steps{record};
  for (int i = 0; i < 6; ++i) {
    steps.push_back(Press(VK_TAB));
    steps.push_back(record);
  }
  steps.push_back(Press(VK_TAB, plat::KeyModifiers::Shift));
  steps.push_back(record);
  steps.push_back(Press(VK_ESCAPE));
  ScriptedDialog dialog(kDemoDialog, nullptr, steps);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The group box and the label are no tab stops; after Cancel comes the first stop again.
  EXPECT_EQ(focused, (std::vector<int>{kAutoStart, kMute, kName, kNotes, IDOK, IDCANCEL, kAutoStart, IDCANCEL}));
}

TEST_F(DialogTest, EnterEndsWithOkAfterSavingWhatTheUserEntered) {
  ScriptedDialog dialog(kDemoDialog, nullptr,
                        {Press(VK_SPACE), Press(VK_TAB), Press(VK_TAB), TypeText("Zoë x"), Press(VK_BACK),
                         Press(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(dialog.m_okRan);
  EXPECT_EQ(dialog.m_name, CString("Zoë "));
  EXPECT_EQ(dialog.m_autoStart, BST_CHECKED);
  EXPECT_EQ(dialog.m_notes, CString("first line"));  // the read-only field took no keys
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// Which of the push buttons has the default look (answers DLGC_DEFPUSHBUTTON), in id order.
std::vector<int> DefaultLooking(ScriptedDialog& dialog) {
  std::vector<int> ids;
  for (int id : {IDOK, IDCANCEL})
    if (::SendMessageA(dialog.Item(id), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ids.push_back(id);
  return ids;
}

TEST_F(DialogTest, TheDefaultLookFollowsAFocusedPushButtonAndComesBackToTheDefaultCommand) {
  std::vector<std::vector<int>> looks;
  Step record = [&looks](ScriptedDialog& dialog) {
    looks.push_back(DefaultLooking(dialog));
    return true;
  };
  // From Auto Start: four Tabs reach OK, a fifth Cancel, a sixth Auto Start again.
  std::vector<Step> steps{record};
  for (int i = 0; i < 6; ++i) {
    steps.push_back(Press(VK_TAB));
    if (i >= 3) steps.push_back(record);
  }
  steps.push_back([](ScriptedDialog& dialog) {
    // The default command stayed OK throughout; making it Cancel moves the look there.
    EXPECT_EQ(LOWORD(dialog.SendMessage(DM_GETDEFID, 0, 0)), IDOK);
    dialog.SendMessage(DM_SETDEFID, IDCANCEL, 0);
    return true;
  });
  steps.push_back(record);
  steps.push_back(Press(VK_RETURN));  // on the check box: the default command
  ScriptedDialog dialog(kDemoDialog, nullptr, steps);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  using Ids = std::vector<int>;
  EXPECT_EQ(looks, (std::vector<Ids>{Ids{IDOK}, Ids{IDOK}, Ids{IDCANCEL}, Ids{IDOK}, Ids{IDCANCEL}}));
  EXPECT_FALSE(dialog.m_okRan);

  // Enter on a focused push button presses that button, not the default one.
  ScriptedDialog second(kDemoDialog, nullptr, {Press(VK_TAB, plat::KeyModifiers::Shift), Press(VK_RETURN)});
  EXPECT_EQ(second.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, ArrowKeysWalkTheFocusWithinItsGroupAndControlsThatWantThemKeepThem) {
  std::vector<int> focused;
  Step record = [&focused](ScriptedDialog&) {
    focused.push_back(::GetDlgCtrlID(::GetFocus()));
    return true;
  };
  // Groups: {Options, Auto Start, Mute}, {Name :, Name, Notes}, {OK, Cancel}; the group box and
  // the label take no focus.
  std::vector<Step> steps;
  for (UINT key : {VK_DOWN, VK_DOWN, VK_UP, VK_TAB, VK_LEFT, VK_TAB, VK_TAB, VK_RIGHT, VK_RIGHT, VK_UP}) {
    steps.push_back(Press(key));
    steps.push_back(record);
  }
  steps.push_back(Press(VK_ESCAPE));
  ScriptedDialog dialog(kDemoDialog, nullptr, steps);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(focused, (std::vector<int>{kMute, kAutoStart, kMute, kName, kName, kNotes, IDOK, IDCANCEL, IDOK,
                                       IDCANCEL}));
}

TEST_F(DialogTest, MnemonicsReachTheControlThatMarksTheLetter) {
  std::vector<int> focused;
  Step record = [&focused](ScriptedDialog&) {
    focused.push_back(::GetDlgCtrlID(::GetFocus()));
    return true;
  };
  ScriptedDialog dialog(
      kDemoDialog, nullptr,
      {// Alt+M: Mute takes the focus and toggles; a plain "a" on a button: Auto Start toggles.
       Press('M', plat::KeyModifiers::Alt), record, TypeText("a"), record,
       // Alt+N on the label: the edit after it; there "m" is text, Alt+M still Mute's.
       Press('N', plat::KeyModifiers::Alt), record, TypeText("m"), Press('M', plat::KeyModifiers::Alt), record,
       // A letter nobody marks does nothing, nor does the letter of a disabled control.
       TypeText("q"), record,
       [](ScriptedDialog& d) { return ::EnableWindow(d.Item(kAutoStart), FALSE), true; },
       Press('A', plat::KeyModifiers::Alt), record,
       // Enter on Mute (no push button): the default command.
       Press(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(focused, (std::vector<int>{kMute, kAutoStart, kName, kMute, kMute, kMute}));
  EXPECT_EQ(dialog.m_autoStart, BST_CHECKED);
  EXPECT_EQ(dialog.m_mute, BST_UNCHECKED);
  EXPECT_EQ(dialog.m_name, CString("m"));
}

// The pixels of a control's client area as the screen shows them.
std::vector<COLORREF> ShownPixels(HWND window) {
  CRect client;
  ::GetClientRect(window, &client);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) pixels.push_back(uitest::ShownPixel(window, x, y));
  return pixels;
}

TEST_F(DialogTest, ButtonsLookAsBeforeOnceTheFocusHasLeftThem) {
  const int ids[] = {kMute, IDOK, IDCANCEL};
  std::map<int, std::vector<COLORREF>> before;
  Step record = [&](ScriptedDialog& dialog) {
    for (int id : ids) before[id] = ShownPixels(dialog.Item(id));
    return true;
  };
  Step compare = [&](ScriptedDialog& dialog) {
    for (int id : ids) EXPECT_EQ(ShownPixels(dialog.Item(id)), before[id]) << id;
    return true;
  };
  // From Auto Start the focus goes over Mute, Name, Notes, OK and Cancel back to Auto Start.
  std::vector<Step> steps{record};
  for (int i = 0; i < 6; ++i) steps.push_back(Press(VK_TAB));
  steps.push_back(compare);
  steps.push_back(Press(VK_ESCAPE));
  ScriptedDialog dialog(kDemoDialog, nullptr, steps);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, EscapeAndTheCloseCommandCancelWithoutSaving) {
  const Step closeCommand = [](ScriptedDialog& dialog) {
    return dialog.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
  };
  for (const Step& end : {Press(VK_ESCAPE), closeCommand}) {
    ScriptedDialog dialog(kDemoDialog, nullptr, {Press(VK_TAB), Press(VK_TAB), TypeText("abc"), end});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.m_cancelRan);
    EXPECT_FALSE(dialog.m_okRan);
    EXPECT_EQ(dialog.m_name, CString(""));
  }
}

TEST_F(DialogTest, AClickOnAPushLikeCheckBoxTogglesItAndNotifies) {
  std::vector<int> checks;
  Step click = [](ScriptedDialog& dialog) {
    ClickOn(dialog.Item(kMute));
    return true;
  };
  Step record = [&checks](ScriptedDialog& dialog) {
    checks.push_back(static_cast<int>(::SendMessageA(dialog.Item(kMute), BM_GETCHECK, 0, 0)));
    return true;
  };
  Step snapshot = [](ScriptedDialog& dialog) {
    WriteSnapshot(dialog.GetSafeHwnd(), "control_pushlike_checked");
    return true;
  };
  ScriptedDialog dialog(kDemoDialog, nullptr, {click, record, snapshot, click, record, Press(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(checks, (std::vector<int>{BST_CHECKED, BST_UNCHECKED}));
  // BS_NOTIFY adds the focus notification before the first click. Enter with the focus on a
  // check box presses the default button. (Losing the focus as the dialog goes is not checked.)
  std::vector<std::pair<int, WORD>> seen;
  for (const auto& command : dialog.m_commands)
    if (command.second != BN_KILLFOCUS) seen.push_back(command);
  EXPECT_EQ(seen, (std::vector<std::pair<int, WORD>>{
                      {kMute, BN_SETFOCUS}, {kMute, BN_CLICKED}, {kMute, BN_CLICKED}, {IDOK, BN_CLICKED}}));
  EXPECT_EQ(dialog.m_mute, BST_UNCHECKED);
}

TEST_F(DialogTest, DoModalInATimerHandlerLetsTheOwnersTimersKeepFiring) {
  int ticks = 0;
  INT_PTR result = 0;
  bool ownerDisabledMeanwhile = false;
  HWND owner = uitest::MakeWindow(uitest::WindowRecipe("owner").Rect(CRect(100, 100, 500, 400)));
  uitest::WindowGuard guard(owner);
  uitest::SetHandler(owner, [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_TIMER) return std::nullopt;
    if (wParam == 8) ++ticks;
    if (wParam == 7) {
      KillTimer(window, 7);
      ScriptedDialog dialog(kDemoDialog, CWnd::FromHandle(window),
                            {[&](ScriptedDialog&) {
                               ownerDisabledMeanwhile = !::IsWindowEnabled(window);
                               return ticks >= 3;
                             },
                             Press(VK_ESCAPE)});
      result = dialog.DoModal();
    }
    return 0;
  });
  SetTimer(owner, 7, 10, nullptr);
  SetTimer(owner, 8, 10, nullptr);
  uitest::PumpUntil([&] { return result != 0; });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(::IsWindowEnabled(owner));
  KillTimer(owner, 8);
}

TEST_F(DialogTest, GeometryComesFromDialogUnitsAndAPositionlessDialogIsCentredOverItsOwner) {
  HWND owner = uitest::MakeWindow(uitest::WindowRecipe("owner").Rect(CRect(200, 150, 800, 650)));
  uitest::WindowGuard guard(owner);
  CRect errorRect, aboutRect, okRect;
  ScriptedDialog error(kErrorDialog, CWnd::FromHandle(owner), {[&](ScriptedDialog& dialog) {
                         ::GetWindowRect(dialog.GetSafeHwnd(), &errorRect);
                         ::GetWindowRect(dialog.Item(IDOK), &okRect);
                         return true;
                       },
                                                               Press(VK_ESCAPE)});
  EXPECT_EQ(error.DoModal(), IDCANCEL);
  // 262 x 155 units are 393 x 252 pixels inside a 3-pixel modal frame and a 19-pixel caption.
  EXPECT_EQ(errorRect.Width(), 393 + 6);
  EXPECT_EQ(errorRect.Height(), 252 + 19 + 6);
  EXPECT_LE(std::abs(errorRect.CenterPoint().x - CRect(200, 150, 800, 650).CenterPoint().x), 1);
  EXPECT_LE(std::abs(errorRect.CenterPoint().y - CRect(200, 150, 800, 650).CenterPoint().y), 1);
  // Close at (209, 6), 41 x 14 units, in the client area.
  EXPECT_EQ(okRect.left - errorRect.left - 3, 314);
  EXPECT_EQ(okRect.top - errorRect.top - 3 - 19, 10);
  EXPECT_EQ(okRect.Width(), 62);
  EXPECT_EQ(okRect.Height(), 23);

  ScriptedDialog about(kAboutDialog, nullptr, {[&](ScriptedDialog& dialog) {
                         ::GetWindowRect(dialog.GetSafeHwnd(), &aboutRect);
                         WriteSnapshot(dialog.GetSafeHwnd(), "dialog_about");
                         return true;
                       },
                                               Press(VK_RETURN)});
  EXPECT_EQ(about.DoModal(), IDOK);
  // A dialog with a position and no owner sits there on the screen: (34, 22) units is (51, 36).
  EXPECT_EQ(aboutRect.left + 3, 51);
  EXPECT_EQ(aboutRect.top + 3 + 19, 36);
}

TEST_F(DialogTest, ModelessDialogsAreMadeHiddenAndEndDialogHidesThem) {
  ScriptedDialog dialog(kDemoDialog, nullptr, {});
  ASSERT_TRUE(dialog.Create(kDemoDialog));
  EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_EQ(::GetWindowTextLengthA(dialog.Item(kNotes)), 10);  // OnInitDialog filled the controls
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), kAutoStart);
  Headless().Key(VK_ESCAPE);
  uitest::PumpUntil([&] { return dialog.m_cancelRan; });
  EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
  EXPECT_FALSE(dialog.Create(kDemoDialog));  // one window per object
  dialog.DestroyWindow();

  // A child dialog needs its parent; a missing template fails.
  CDialog orphan;
  EXPECT_FALSE(orphan.Create(kChildDialog, nullptr));
  EXPECT_FALSE(orphan.Create(999, nullptr));
  EXPECT_EQ(CDialog(999, nullptr).DoModal(), -1);
  HWND parent = uitest::MakeWindow(uitest::WindowRecipe("parent").Rect(CRect(0, 0, 400, 300)));
  uitest::WindowGuard guard(parent);
  CDialog page;
  ASSERT_TRUE(page.Create(kChildDialog, CWnd::FromHandle(parent)));
  EXPECT_EQ(::GetParent(page.GetSafeHwnd()), parent);
  EXPECT_TRUE(::GetWindowLongPtrA(page.GetSafeHwnd(), GWL_STYLE) & WS_CHILD);
}

// Exchanges with a control the dialog does not have.
class MissingControlDialog : public CDialog {
 public:
  CString m_value = "kept";

 protected:
  void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, 999, m_value); }
};

TEST_F(DialogTest, DataExchangeWithAMissingControlFailsAndKeepsTheMember) {
  MissingControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kDemoDialog));
  EXPECT_FALSE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.m_value, CString("kept"));
  CStatic icon;
  CDataExchange exchange(&dialog, FALSE);
  DDX_Control(&exchange, kAutoStart, icon);
  EXPECT_FALSE(exchange.Failed());
  EXPECT_EQ(icon.GetSafeHwnd(), ::GetDlgItem(dialog.GetSafeHwnd(), kAutoStart));
}

TEST_F(DialogTest, SnapshotsOfTheControls) {
  Step fill = [](ScriptedDialog& dialog) {
    ::SetWindowTextA(dialog.Item(kName), "clip.mp4");
    ::SetWindowTextA(dialog.Item(kNotes), "A longer read-only text that wraps onto a second line and a third.");
    ::SendMessageA(dialog.Item(kAutoStart), BM_SETCHECK, BST_CHECKED, 0);
    return true;
  };
  Step shoot = [](ScriptedDialog& dialog) {
    WriteSnapshot(dialog.GetSafeHwnd(), "dialog_controls");
    return true;
  };
  ScriptedDialog demo(kDemoDialog, nullptr, {fill, Press(VK_TAB), Press(VK_TAB), shoot, Press(VK_ESCAPE)});
  EXPECT_EQ(demo.DoModal(), IDCANCEL);

  Step errorFill = [](ScriptedDialog& dialog) {
    CStatic icon;
    icon.Attach(dialog.Item(kIcon));
    icon.SetIcon(LoadIconA(nullptr, IDI_EXCLAMATION));
    icon.Detach();
    ::SetWindowTextA(dialog.Item(kNotes), "The file CLIP.MP4 could not be found.");
    ::EnableWindow(dialog.Item(kDetails), TRUE);
    return true;
  };
  Step errorShoot = [](ScriptedDialog& dialog) {
    WriteSnapshot(dialog.GetSafeHwnd(), "dialog_error");
    // The warning sign's yellow shows in the icon's middle.
    CRect icon;
    ::GetWindowRect(dialog.Item(kIcon), &icon);
    auto shot = Headless().Snapshot(nullptr);
    EXPECT_EQ(shot->PixelAt(icon.CenterPoint().x - 4, icon.CenterPoint().y + 4), RGB(255, 255, 0));
    return true;
  };
  ScriptedDialog error(kErrorDialog, nullptr, {errorFill, errorShoot, Press(VK_ESCAPE)});
  EXPECT_EQ(error.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace dlgtest
