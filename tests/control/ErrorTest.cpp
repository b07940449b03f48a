// Errors as the host sees them: the Errors event with and without a number in the text, and a
// second error while the error dialog is open, which the dialog gathers as a detail.
#include "control/ControlFixture.h"
#include "platform/ui/MessageApi.h"
#include "player/PlayerTypes.h"

namespace {

using controltest::ControlTest;
using ::testing::Contains;
using ::testing::ElementsAre;

// This code has no text of its own and is shown as "Internal Error" with its number, while
// kNotFound has a plain text. The two take different paths through the error report.
constexpr HRESULT kUnmapped = static_cast<HRESULT>(0x80040999);
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80040216);

std::vector<std::string> ErrorsOnly(const std::vector<std::string>& events) {
  std::vector<std::string> errors;
  for (const std::string& event : events)
    if (event.rfind("Errors(", 0) == 0) errors.push_back(event);
  return errors;
}

TEST_F(ControlTest, AnErrorWithANumberIsANetworkErrorWithTheTextAsDetails) {
  // With the popup off, ReportError opens no dialog whose modal loop would hold up the test.
  Create({{"ShowErrorPopup", CComVariant(false)}});
  OpenClip();
  Ctrl().GetPlayer()->ReportError(kUnmapped, 0);
  Pump();
  // The event carries the code as a signed 32-bit number, so 0x80040999 appears as -2147219047.
  const std::string code = std::to_string(static_cast<long>(kUnmapped));
  EXPECT_THAT(Events(), ElementsAre("Errors(" + code + ",Network Error,Internal Error 0x80040999)",
                                    "StatusChange(Internal Error 0x80040999)"));
  EXPECT_EQ(std::string(Ctrl().GetError().GetText()), "Network Error");
}

TEST_F(ControlTest, APlainErrorHasEmptyDetailsAndTheSameTextIsGatheredOnce) {
  Create({{"ShowErrorPopup", CComVariant(false)}});
  OpenClip();
  // A repeated error fires its event again each time; only the gathering of details drops
  // duplicates.
  for (int i = 0; i < 2; ++i) Ctrl().GetPlayer()->ReportError(kNotFound, 0);
  Pump();
  const std::string code = std::to_string(static_cast<long>(kNotFound));
  EXPECT_THAT(ErrorsOnly(Events()), ElementsAre("Errors(" + code + ",File or Object not found,)",
                                                "Errors(" + code + ",File or Object not found,)"));
  Ctrl().GetPlayer()->ReportError(kUnmapped, 0);
  Ctrl().GetPlayer()->ReportError(kUnmapped, 0);
  Pump();
  // Two equal reports leave one line, ended by CR LF. The plain errors before them added none.
  EXPECT_EQ(std::string(Ctrl().GetError().GetDetails()), "Internal Error 0x80040999\r\n");
}

// While the error dialog runs its modal loop, raises a second error and then closes the dialog
// with its Close button, as a user would.
class DialogAnswer : public CWnd {
 public:
  static constexpr UINT kPoll = WM_USER + 0x90;
  explicit DialogAnswer(CTivanoCtrl& control) : m_control(control) {
    EXPECT_TRUE(CreateEx(0, nullptr, "answer", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kPoll) return CWnd::WindowProc(message, wParam, lParam);
    CErrorDlg& dialog = m_control.GetErrorDialog();
    // Until the dialog is up the message posts itself again, so the dialog's own loop keeps
    // bringing it back here.
    if (!dialog.IsShown() || !dialog.GetSafeHwnd()) {
      PostMessage(kPoll);
      return 0;
    }
    // The error is raised first, while the dialog is certainly open. The close is posted, not
    // sent, so this handler returns before the dialog ends.
    m_control.GetPlayer()->ReportError(kUnmapped, 0);
    ::PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    answered = true;
    return 0;
  }
  bool answered = false;

 private:
  CTivanoCtrl& m_control;
};

TEST_F(ControlTest, ASecondErrorWhileTheDialogIsOpenBecomesADetailOfTheFirst) {
  Create({{"CompanyName", CComVariant("JOV")}});
  OpenClip();
  DialogAnswer answer(Ctrl());
  // Posted before the call, because Call does not return until the dialog is closed. The poll
  // waits in the queue until the modal loop takes it.
  answer.PostMessage(DialogAnswer::kPoll);
  // 999 lies far beyond the clip's 30, so the seek is refused and the dialog opens.
  Call("SetPos", {CComVariant(999.0)});
  EXPECT_TRUE(answer.answered);
  const std::vector<std::string> errors = ErrorsOnly(Events());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].find("Errors("), 0u);
  EXPECT_NE(errors[0].find(",Invalid seek position,)"), std::string::npos) << errors[0];
  // The second event has its own code but keeps the first error's text; its own text arrives in
  // the details.
  EXPECT_EQ(errors[1], "Errors(" + std::to_string(static_cast<long>(kUnmapped)) +
                           ",Invalid seek position,Internal Error 0x80040999\r\n)");
  EXPECT_FALSE(Ctrl().GetErrorDialog().IsShown());
}

}  // namespace
