// The edit control with user input: a click places the caret, typing and Backspace edit there,
// a read-only field takes no edits, a multiline field scrolls down to keep the caret shown; a
// selection made with Shift and the caret keys, by a drag, or by Tab is shown and replaced by
// typing; the caret blinks on the layer's clock.
#include <gtest/gtest.h>

#include "platform/core/ManualClock.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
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

std::pair<int, int> SelectionOf(HWND edit) {
  DWORD start = 0, end = 0;
  ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

// How many pixels of the field show the selection's colour.
int SelectionPixels(HWND edit) {
  CRect client;
  ::GetClientRect(edit, &client);
  int count = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) count += uitest::ShownPixel(edit, x, y) == RGB(0, 0, 128);
  return count;
}

TEST_F(DialogTest, ShiftCaretKeysADragAndTabSelectAndTypingReplacesTheSelection) {
  CDialog dialog(kDemoDialog);
  ASSERT_TRUE(dialog.Create(kDemoDialog));
  dialog.ShowWindow(SW_SHOW);
  HWND name = ::GetDlgItem(dialog.GetSafeHwnd(), kName);
  CRect rect;
  ::GetWindowRect(name, &rect);
  const CPoint left(rect.left + 3, rect.CenterPoint().y), right(rect.right - 4, rect.CenterPoint().y);
  using plat::KeyModifiers;

  // Tab into the field selects all of it, and what is typed then replaces it.
  ::SetWindowTextA(name, "abcdef");
  ::SetFocus(::GetDlgItem(dialog.GetSafeHwnd(), kMute));
  Headless().Key(VK_TAB);
  uitest::PumpPending();
  EXPECT_EQ(::GetFocus(), name);
  EXPECT_EQ(SelectionOf(name), std::make_pair(0, 6));
  EXPECT_GT(SelectionPixels(name), 0);
  Headless().Type("X");
  uitest::PumpPending();
  EXPECT_EQ(TextOf(name), CString("X"));
  EXPECT_EQ(SelectionPixels(name), 0);

  // Shift with the caret keys moves one end; a key without Shift drops the selection.
  ::SetWindowTextA(name, "abcdef");
  Headless().Click(left, plat::MouseButton::Left);
  struct Step {
    UINT key;
    KeyModifiers modifiers;
    std::pair<int, int> selection;
  };
  const Step steps[] = {{VK_RIGHT, KeyModifiers::Shift, {0, 1}}, {VK_RIGHT, KeyModifiers::Shift, {0, 2}},
                        {VK_END, KeyModifiers::Shift, {0, 6}},   {VK_LEFT, KeyModifiers::None, {5, 5}},
                        {VK_HOME, KeyModifiers::Shift, {0, 5}},  {VK_RIGHT, KeyModifiers::Shift, {1, 5}}};
  for (const Step& step : steps) {
    Headless().Key(step.key, step.modifiers);
    uitest::PumpPending();
    EXPECT_EQ(SelectionOf(name), step.selection) << step.key;
  }
  Headless().Key(VK_BACK);
  uitest::PumpPending();
  EXPECT_EQ(TextOf(name), CString("af"));

  // A drag from the left edge to the right one selects everything between.
  ::SetWindowTextA(name, "abcdef");
  Headless().MoveMouse(left);
  Headless().Press(plat::MouseButton::Left);
  Headless().MoveMouse(CPoint(rect.CenterPoint().x, left.y));
  Headless().MoveMouse(right);
  Headless().Release(plat::MouseButton::Left);
  uitest::PumpPending();
  EXPECT_EQ(SelectionOf(name), std::make_pair(0, 6));
  WriteSnapshot(dialog.GetSafeHwnd(), "control_edit_selection");
  Headless().Key(VK_DELETE);
  uitest::PumpPending();
  EXPECT_EQ(TextOf(name), CString(""));

  // EM_SETSEL with a start of -1 drops the selection and keeps the caret.
  ::SetWindowTextA(name, "abcdef");
  ::SendMessageA(name, EM_SETSEL, 2, 4);
  EXPECT_EQ(SelectionOf(name), std::make_pair(2, 4));
  ::SendMessageA(name, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SelectionOf(name), std::make_pair(4, 4));
  dialog.DestroyWindow();
}

TEST_F(DialogTest, TheCaretBlinksOnTheLayersClockWhileTheFieldHasTheFocus) {
  plat::ScopedManualClock clock;
  CDialog dialog(kDemoDialog);
  ASSERT_TRUE(dialog.Create(kDemoDialog));
  dialog.ShowWindow(SW_SHOW);
  HWND name = ::GetDlgItem(dialog.GetSafeHwnd(), kName);
  ::SetFocus(name);
  uitest::PumpPending();
  CRect client;
  ::GetClientRect(name, &client);
  // The caret is a black column as high as a line (13 pixels); no letter has one that high.
  auto caretShown = [&] {
    for (int x = 0; x < client.Width(); ++x) {
      int black = 0;
      for (int y = 0; y < client.Height(); ++y) black += uitest::ShownPixel(name, x, y) == RGB(0, 0, 0);
      if (black >= 12) return true;
    }
    return false;
  };
  struct Step {
    uint64_t advance;
    bool shown;
  };
  const Step blinks[] = {{0, true}, {529, true}, {1, false}, {530, true}, {530, false}};
  for (const Step& step : blinks) {
    plat::AdvanceClock(step.advance);
    uitest::PumpPending();
    EXPECT_EQ(caretShown(), step.shown) << step.advance;
  }
  // Typing shows the caret again at once, and the blink starts over from there.
  Headless().Type("a");
  uitest::PumpPending();
  EXPECT_TRUE(caretShown());
  plat::AdvanceClock(529);
  uitest::PumpPending();
  EXPECT_TRUE(caretShown());
  // Without the focus there is no caret and no blink.
  ::SetFocus(::GetDlgItem(dialog.GetSafeHwnd(), kMute));
  uitest::PumpPending();
  EXPECT_FALSE(caretShown());
  plat::AdvanceClock(530);
  uitest::PumpPending();
  EXPECT_FALSE(caretShown());
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace dlgtest
