// The edit control with user input: a click places the caret, typing and Backspace edit there,
// a read-only field takes no edits, and a multiline field scrolls down to keep the caret shown.
#include <gtest/gtest.h>

#include "platform/ui/CEdit.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "ui/DialogTestSupport.h"

namespace dlgtest {
namespace {

using uitest::Headless;

CString TextOf(HWND window) {
  char text[256] = {};
  ::GetWindowTextA(window, text, sizeof(text));
  return CString(text);
}

TEST_F(DialogTest, AClickPlacesTheCaretAndTheKeysEditThere) {
  CDialog dialog(kDemoDialog);
  ASSERT_TRUE(dialog.Create(kDemoDialog));
  dialog.ShowWindow(SW_SHOW);
  HWND name = ::GetDlgItem(dialog.GetSafeHwnd(), kName);
  ::SetWindowTextA(name, "abcdef");
  CRect rect;
  ::GetWindowRect(name, &rect);
  struct Case {
    int x;  // from the field's left edge; -1: its right edge
    const char* typed;
    UINT key;
    const char* expected;
  };
  const Case cases[] = {{4, "X", 0, "Xabcdef"},
                        {-1, "YZ", VK_BACK, "XabcdefY"},
                        {-1, "", VK_DELETE, "XabcdefY"},  // nothing after the caret
                        {4, "", VK_DELETE, "abcdefY"}};
  for (const Case& c : cases) {
    int x = c.x < 0 ? rect.right - 4 : rect.left + c.x;
    Headless().Click(CPoint(x, rect.CenterPoint().y), plat::MouseButton::Left);
    if (*c.typed) Headless().Type(c.typed);
    if (c.key) Headless().Key(c.key);
    uitest::PumpPending();
    EXPECT_EQ(TextOf(name), CString(c.expected)) << c.expected;
  }

  HWND notes = ::GetDlgItem(dialog.GetSafeHwnd(), kNotes);
  ::SetWindowTextA(notes, "first line");
  ClickOn(notes);
  Headless().Type("no");
  Headless().Key(VK_BACK);
  uitest::PumpPending();
  EXPECT_EQ(TextOf(notes), CString("first line"));

  // Six lines in a field 40 pixels (three lines) high: the caret at the end brings the last three in.
  ::SetWindowTextA(notes, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
  EXPECT_EQ(::SendMessageA(notes, EM_GETLINECOUNT, 0, 0), 6);
  EXPECT_EQ(::SendMessageA(notes, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  ::SendMessageA(notes, EM_SETSEL, 0, -1);
  EXPECT_EQ(::SendMessageA(notes, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  uitest::PumpPending();
  WriteSnapshot(dialog.GetSafeHwnd(), "control_edit");
}

}  // namespace
}  // namespace dlgtest
