// The About box: dialog 1, modal, with no parent, closed by its OK button.
#include <gtest/gtest.h>

#include "control/TivanoAboutBox.h"
#include "module/ModuleTestSupport.h"
#include "platform/ui/Focus.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"

namespace {

class AboutBoxTest : public moduletest::WatchedTest {};

TEST_F(AboutBoxTest, OpensModallyWithoutAParentAndClosesOnOK) {
  HWND about = nullptr;
  std::string caption;
  // Starts as a value that is not null, so the check for no owner passes only if the second step
  // has run.
  HWND owner = reinterpret_cast<HWND>(0x1);
  // Made before the box opens, because ShowTivanoAboutBox does not return until the box is closed.
  // The first step repeats until a window is active; the second reads what the test needs while
  // the box still exists, then clicks OK to end the modal loop.
  moduletest::UserScript user({[&] {
                                 about = ::GetActiveWindow();
                                 return about != nullptr;
                               },
                               [&] {
                                 char text[64] = {};
                                 ::GetWindowTextA(about, text, sizeof text);
                                 caption = text;
                                 owner = ::GetWindow(about, GW_OWNER);
                                 moduletest::ClickOn(::GetDlgItem(about, IDOK));
                                 return true;
                               }});
  EXPECT_EQ(ShowTivanoAboutBox(), IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(caption, "About Tivano Control");
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(::GetParent(about), nullptr);
  EXPECT_FALSE(::IsWindow(about)) << "destroyed when it returns";
  user.DestroyWindow();
}

}  // namespace
