// The error dialog run modally as the control runs it, with the user's clicks and keys injected
// from a script while its loop runs: the folded opening with its title, icon and beep, the
// Details button folding the window, a newer error shown in place, and how each way of closing
// treats the error record.
#include <gtest/gtest.h>

#include "control/CError.h"
#include "dialogs/DialogsTestSupport.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageBox.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "resources/Resource.h"
#include "widgets/CErrorDlg.h"

namespace dialogtest {
namespace {

using Step = UserScript::Step;

// 262 x 155 dialog units are 393 x 252 pixels, in a 3-pixel frame under a 19-pixel caption.
constexpr int kWidth = 393 + 6;
// The frame counts at top and bottom, so the whole window is 252 + 19 + 2 * 3 = 277 pixels high.
constexpr int kUnfoldedHeight = 252 + 19 + 6;

// The key is captured by value because the step runs later, from the script, when this call has
// long returned.
Step Press(UINT key) {
  return [key] { return Headless().Key(key) != FALSE; };
}

class ErrorDialogTest : public WatchedTest {
 protected:
  // The dialog is given the address of the fixture's record, so what a step changes in m_error is
  // what the next RefreshFromError shows.
  void SetUp() override { m_dialog.SetError(&m_error); }

  INT_PTR Run(std::vector<Step> steps) {
    // The script has to exist before DoModal, which blocks until the dialog closes; the steps run
    // inside its loop. For the same reason the steps must end with one that closes the dialog.
    UserScript script(std::move(steps));
    INT_PTR result = m_dialog.DoModal();
    EXPECT_TRUE(script.Finished()) << "the dialog closed before its script ran out";
    return result;
  }

  // Looked up afresh on each call: every DoModal makes a new window, so a handle kept from an
  // earlier run would be stale.
  HWND Item(int id) const { return ::GetDlgItem(m_dialog.GetSafeHwnd(), id); }
  Step Click(int id) const {
    return [this, id] {
      // Item is called when the step runs, not when the list of steps is built, because at that
      // time the dialog has no window yet.
      ClickOn(Item(id));
      return true;
    };
  }
  // Turns checks into a step that reports true whatever they found; a failed expectation is noted
  // by the test framework. Checks often capture locals by reference, which is sound because Run
  // returns before those locals go away.
  Step Expect(std::function<void()> checks) const {
    return [checks = std::move(checks)] {
      checks();
      return true;
    };
  }
  // Judges the fold by the height and by the button's label, and requires the width to be the same
  // in both states.
  Step ExpectFolded(bool folded) const {
    return Expect([this, folded] {
      CRect rect = WindowRectOf(m_dialog.GetSafeHwnd());
      EXPECT_EQ(rect.Width(), kWidth);
      EXPECT_EQ(rect.Height(), folded ? CErrorDlg::kFoldedHeight : kUnfoldedHeight);
      EXPECT_EQ(TextOf(Item(IDC_BUTTON_DETAILS)), CString(folded ? "&Details >>" : "&Details <<"));
    });
  }

  void RecordNetworkError() {
    m_error.Set(-2147220890, "Network Error");
    m_error.AddDetail("Internal Error 0x80040216", FALSE);
  }

  // Declared before the dialog, so it is destroyed after it and the dialog's pointer to it stays
  // valid throughout.
  CError m_error;
  CErrorDlg m_dialog;
};

TEST_F(ErrorDialogTest, OpensFoldedAndCentredWithTheTitleTheMessageTheIconAndABeep) {
  // An empty company must leave no leading space in the title, and an ampersand must come through
  // as it is.
  const struct {
    const char* company;
    const char* title;
  } cases[] = {{"", "Player"}, {"JOV", "JOV Player"}, {"A & B", "A & B Player"}};
  // Set adds no detail line, which is why the Details text is expected empty and its button
  // disabled below.
  m_error.Set(-2147220891, "File or Object not found");
  for (const auto& c : cases) {
    m_dialog.SetCompanyName(c.company);
    // Read before the dialog opens, so the opening's own beep makes the count exactly one higher.
    unsigned beepsBefore = plat::BeepCount();
    INT_PTR result = Run({Expect([&] {
                            HWND dialog = m_dialog.GetSafeHwnd();
                            EXPECT_TRUE(m_dialog.IsShown());
                            EXPECT_EQ(TextOf(dialog), CString(c.title));
                            EXPECT_EQ(plat::BeepCount(), beepsBefore + 1);
                            CRect rect = WindowRectOf(dialog);
                            EXPECT_EQ(rect.Size(), CSize(kWidth, CErrorDlg::kFoldedHeight));
                            // (512, 384) is the middle of a 1024 x 768 screen. A width of 399 is
                            // odd and cannot be centred exactly, hence the one pixel of tolerance.
                            EXPECT_LE(std::abs(rect.CenterPoint().x - 512), 1);
                            EXPECT_LE(std::abs(rect.CenterPoint().y - 384), 1);
                            EXPECT_EQ(TextOf(Item(IDC_EDIT_MESSAGE)), CString("File or Object not found"));
                            EXPECT_EQ(TextOf(Item(IDC_STATIC_DETAILS)), CString(""));
                            EXPECT_FALSE(::IsWindowEnabled(Item(IDC_BUTTON_DETAILS)));
                            EXPECT_EQ(::GetFocus(), Item(IDOK));
                            // The warning sign's yellow shows in the icon's middle.
                            CPoint icon = ScreenCentre(Item(IDC_STATIC_ICON));
                            // The snapshot begins at the dialog's corner, so the icon's screen
                            // position loses rect.left and rect.top before a pixel is read.
                            auto shot = Headless().Snapshot(dialog);
                            // A failure here leaves only this lambda, before the null snapshot is
                            // used; the step still reports true.
                            ASSERT_TRUE(shot);
                            EXPECT_EQ(shot->PixelAt(icon.x - 4 - rect.left, icon.y + 4 - rect.top),
                                      RGB(255, 255, 0));
                          }),
                          // A disabled Details button does not unfold the dialog.
                          Click(IDC_BUTTON_DETAILS), ExpectFolded(true), Press(VK_ESCAPE)});
    EXPECT_EQ(result, IDCANCEL) << c.company;
    EXPECT_FALSE(m_dialog.IsShown());
  }
}

TEST_F(ErrorDialogTest, DetailsUnfoldsAtTheBottomEdgeAndFoldsAgain) {
  RecordNetworkError();
  // Filled by the first step and compared by later ones, so it has to live outside them all.
  CRect opened;
  Run({Expect([&] {
         opened = WindowRectOf(m_dialog.GetSafeHwnd());
         EXPECT_TRUE(::IsWindowEnabled(Item(IDC_BUTTON_DETAILS)));
         EXPECT_EQ(TextOf(Item(IDC_STATIC_DETAILS)), CString("Internal Error 0x80040216\r\n"));
         WriteSnapshot(m_dialog.GetSafeHwnd(), "error_folded");
       }),
       ExpectFolded(true), Click(IDC_BUTTON_DETAILS), ExpectFolded(false), Expect([&] {
         // The corner stays put, so the window grows downwards only.
         EXPECT_EQ(WindowRectOf(m_dialog.GetSafeHwnd()).TopLeft(), opened.TopLeft());
         WriteSnapshot(m_dialog.GetSafeHwnd(), "error_unfolded");
         // The uncovered panel shows its sunken frame and the details' text.
         EXPECT_EQ(ShownPixel(Item(IDC_STATIC_DETAILS), CPoint(0, 0)), RGB(128, 128, 128));
         // The grey frame does not count as dark, since 128 is above the limit of 64; the pixels
         // counted here come from the text.
         EXPECT_GT(DarkPixels(Item(IDC_STATIC_DETAILS)), 20);
       }),
       Click(IDC_BUTTON_DETAILS), ExpectFolded(true),
       Expect([&] { EXPECT_EQ(WindowRectOf(m_dialog.GetSafeHwnd()), opened); }), Press(VK_ESCAPE)});
}

// The same dialog object runs twice, and the first run closes it unfolded. If the fold state were
// carried over, the second run would open at the wrong height or its first click would fold
// instead of unfold.
TEST_F(ErrorDialogTest, EveryOpeningStartsFoldedAndTheFirstClickUnfolds) {
  RecordNetworkError();
  EXPECT_EQ(Run({Click(IDC_BUTTON_DETAILS), ExpectFolded(false), Press(VK_ESCAPE)}), IDCANCEL);
  EXPECT_EQ(Run({ExpectFolded(true), Click(IDC_BUTTON_DETAILS), ExpectFolded(false), Press(VK_ESCAPE)}), IDCANCEL);
}

TEST_F(ErrorDialogTest, ANewerErrorShowsInPlaceKeepingTheSizeAndTheFold) {
  RecordNetworkError();
  m_dialog.SetCompanyName("JOV");
  // What the control does with an error that arrives while the dialog is open: one more detail
  // line, then a refresh.
  Step secondError = [this] {
    EXPECT_TRUE(m_dialog.IsShown());
    m_error.AddDetail("Cannot play", FALSE);
    m_dialog.RefreshFromError();
    return true;
  };
  Step errorWithoutDetails = [this] {
    // Set leaves the detail lines alone, so the record has to be cleared first for the details to
    // end up empty.
    m_error.Clear();
    m_error.Set(2, "Cannot stop");
    m_dialog.RefreshFromError();
    return true;
  };
  Step errorWithDetails = [this] {
    // The record was emptied by the step before, so it now holds one detail line again, not the
    // two of the first refresh.
    RecordNetworkError();
    m_dialog.RefreshFromError();
    return true;
  };
  // The copied pointers stay valid until the step runs because the callers pass string literals.
  // The title is checked each time too, as a refresh must not lose the company name.
  auto shows = [this](const char* message, const char* details, bool detailsEnabled) {
    return Expect([=, this] {
      EXPECT_EQ(TextOf(Item(IDC_EDIT_MESSAGE)), CString(message));
      EXPECT_EQ(TextOf(Item(IDC_STATIC_DETAILS)), CString(details));
      EXPECT_EQ(::IsWindowEnabled(Item(IDC_BUTTON_DETAILS)) != FALSE, detailsEnabled);
      EXPECT_EQ(TextOf(m_dialog.GetSafeHwnd()), CString("JOV Player"));
    });
  };
  // Taken in a step, after the opening has beeped, so the comparison at the end counts only what
  // the three refreshes add.
  unsigned beeps = 0;
  // The first refresh comes while the dialog is unfolded and the other two while it is folded;
  // each must leave the fold as it found it.
  Run({Click(IDC_BUTTON_DETAILS), Expect([&] { beeps = plat::BeepCount(); }), secondError,
       shows("Network Error", "Internal Error 0x80040216\r\nCannot play\r\n", true), ExpectFolded(false),
       // The focus leaves the Details button first: disabling it would take the keys away.
       Click(IDC_BUTTON_DETAILS), Click(IDC_EDIT_MESSAGE), errorWithoutDetails, shows("Cannot stop", "", false), ExpectFolded(true),
       errorWithDetails, shows("Network Error", "Internal Error 0x80040216\r\n", true), ExpectFolded(true),
       Expect([&] { EXPECT_EQ(plat::BeepCount(), beeps) << "a refresh does not beep"; }), Press(VK_ESCAPE)});
}

TEST_F(ErrorDialogTest, CloseClearsTheRecordWhileEscapeAndTheCloseCommandLeaveIt) {
  // Posted rather than sent, so the step returns before the modal loop handles the close.
  const Step closeCommand = [this] { return m_dialog.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE; };
  const struct {
    const char* name;
    Step end;
    INT_PTR result;
    bool cleared;
  } cases[] = {
      {"Close", Click(IDOK), IDOK, true},
      {"Escape", Press(VK_ESCAPE), IDCANCEL, false},
      {"close command", closeCommand, IDCANCEL, false},
  };
  for (const auto& c : cases) {
    // After a row that keeps the record, the old detail line is still there; adding it again
    // changes nothing, so each row starts from the same record.
    RecordNetworkError();
    EXPECT_EQ(Run({Expect([this] { EXPECT_TRUE(m_dialog.IsShown()); }), c.end}), c.result) << c.name;
    EXPECT_FALSE(m_dialog.IsShown()) << c.name;
    EXPECT_EQ(m_error.GetText(), CString(c.cleared ? "" : "Network Error")) << c.name;
    EXPECT_EQ(m_error.GetDetails(), CString(c.cleared ? "" : "Internal Error 0x80040216\r\n")) << c.name;
    EXPECT_EQ(m_error.m_nCode, c.cleared ? 0 : -2147220890) << c.name;
    // The next error opens the dialog again.
    EXPECT_EQ(Run({Expect([this] { EXPECT_TRUE(m_dialog.IsShown()); }), Press(VK_ESCAPE)}), IDCANCEL) << c.name;
  }
}

TEST_F(ErrorDialogTest, ALoopEndedAnotherWayLeavesTheDialogClosedAndReady) {
  RecordNetworkError();
  Step destroy = [this] {
    ::DestroyWindow(m_dialog.GetSafeHwnd());
    return true;
  };
  // Destroying the window ends the loop without any button's result, so DoModal gives -1. The
  // record must be untouched and the same object must open normally afterwards.
  EXPECT_EQ(Run({destroy}), -1);
  EXPECT_FALSE(m_dialog.IsShown());
  EXPECT_EQ(m_error.GetText(), CString("Network Error"));
  EXPECT_EQ(Run({ExpectFolded(true), Click(IDOK)}), IDOK);
}

// The label's ink as a button shows it with room to spare, a wide one alone in a window.
CRect UnclippedInk(const char* label, DWORD style) {
  CWnd host;
  EXPECT_TRUE(host.CreateEx(0, nullptr, "wide", WS_POPUP | WS_VISIBLE, 500, 500, 300, 40, nullptr, nullptr));
  HWND button = ::CreateWindowExA(0, "BUTTON", label, WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 23,
                                  host.GetSafeHwnd(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
  PumpPending();
  const CRect ink = InkBounds(button, CRect(3, 3, 297, 20), RGB(192, 192, 192));
  host.DestroyWindow();
  return ink;
}

// Every label of the dialog's buttons shows whole on the button's face, inside its edges (two
// pixels, and the default button's black frame), in the dialog font the base units of its
// template are measured in.
TEST_F(ErrorDialogTest, EachButtonsLabelShowsWholeInsideItsFace) {
  RecordNetworkError();
  auto fits = [this](int id, const char* label) {
    return Expect([this, id, label] {
      HWND button = Item(id);
      EXPECT_EQ(TextOf(button), CString(label));
      const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(button, GWL_STYLE));
      const bool isDefault = (style & 0x0F) == BS_DEFPUSHBUTTON;
      CRect face;
      ::GetClientRect(button, &face);
      face.DeflateRect(isDefault ? 3 : 2, isDefault ? 3 : 2);
      const CRect ink = InkBounds(button, face, RGB(192, 192, 192));
      const CRect whole = UnclippedInk(label, style & 0x0F);
      ASSERT_FALSE(ink.IsRectEmpty()) << label;
      EXPECT_EQ(ink.Width(), whole.Width()) << label << " is cut";
      EXPECT_EQ(ink.Height(), whole.Height()) << label << " is cut";
      // A column and a row of the face stay clear all round.
      EXPECT_GT(ink.left, face.left) << label;
      EXPECT_LT(ink.right, face.right) << label;
      EXPECT_GT(ink.top, face.top) << label;
      EXPECT_LT(ink.bottom, face.bottom) << label;
    });
  };
  // The focus goes to the message first, so no focus rectangle lies on a face.
  Run({Click(IDC_EDIT_MESSAGE), fits(IDOK, "&Close"), fits(IDC_BUTTON_DETAILS, "&Details >>"),
       Click(IDC_BUTTON_DETAILS), Click(IDC_EDIT_MESSAGE), fits(IDC_BUTTON_DETAILS, "&Details <<"), Press(VK_ESCAPE)});
}

using ErrorDialogWithoutRecord = WatchedTest;

// SetError is not called here, so the dialog has no record to read: its texts are empty and OK has
// nothing to clear. The plain fixture has no Run or Item, hence the script written out by hand.
TEST_F(ErrorDialogWithoutRecord, ShowsEmptyTextsAndClosesWithoutClearingAnything) {
  CErrorDlg dialog;
  dialog.RefreshFromError();  // not open, no record: nothing happens
  // Declared after the dialog its steps refer to, so it is destroyed first.
  UserScript script({[&] {
                        HWND message = ::GetDlgItem(dialog.GetSafeHwnd(), IDC_EDIT_MESSAGE);
                        EXPECT_EQ(TextOf(message), CString(""));
                        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), IDC_BUTTON_DETAILS)));
                        EXPECT_EQ(TextOf(dialog.GetSafeHwnd()), CString("Player"));
                        return true;
                      },
                      [&] {
                        ClickOn(::GetDlgItem(dialog.GetSafeHwnd(), IDOK));
                        return true;
                      }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.IsShown());
}

}  // namespace
}  // namespace dialogtest
