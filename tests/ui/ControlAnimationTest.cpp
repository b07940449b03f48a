// The animation control with a clip of the module: playing a range of frames endlessly, stopping,
// closing, refusing clips and ranges it does not have, and letting the mouse through.
#include <gtest/gtest.h>

#include "platform/ui/CAnimateCtrl.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/WindowApi.h"
#include "ui/DialogTestSupport.h"

namespace dlgtest {
namespace {

TEST_F(DialogTest, AnAnimationPlaysItsFramesEndlesslyUntilStopped) {
  HWND parent = uitest::MakeWindow(uitest::WindowRecipe("parent").Rect(CRect(100, 100, 300, 300)));
  uitest::WindowGuard guard(parent);
  CAnimateCtrl animation;
  ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TRANSPARENT, CRect(0, 0, 32, 32),
                               CWnd::FromHandle(parent), kClipId));
  EXPECT_FALSE(animation.Open(999));
  EXPECT_FALSE(animation.Play(0, 0xFFFF, static_cast<UINT>(-1)));  // nothing open
  ASSERT_TRUE(animation.Open(kClipId));
  EXPECT_FALSE(animation.Play(2, 4, 1));  // the clip has frames 0 to 3
  ASSERT_TRUE(animation.Play(1, 2, static_cast<UINT>(-1)));
  // The 8 x 8 frame sits centred at (12, 12); frames 1 and 2 alternate, again and again.
  std::vector<COLORREF> seen;
  // Until the first paint the window shows what was there before.
  uitest::PumpUntil([&] { return uitest::ShownPixel(animation.GetSafeHwnd(), 15, 15) == RGB(0, 255, 0); });
  uitest::PumpUntil([&] {
    COLORREF shown = uitest::ShownPixel(animation.GetSafeHwnd(), 15, 15);
    if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    return seen.size() >= 5;
  });
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], i % 2 == 0 ? RGB(0, 255, 0) : RGB(0, 0, 255)) << i;
  EXPECT_EQ(uitest::ShownPixel(animation.GetSafeHwnd(), 2, 2), RGB(192, 192, 192));
  WriteSnapshot(parent, "control_animation");
  EXPECT_TRUE(animation.IsPlaying());
  EXPECT_TRUE(animation.Stop());
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_TRUE(animation.Close());
  EXPECT_FALSE(animation.Play(0, 0, 1));

  // A click on the animation reaches the parent under it.
  uitest::ClearLog();
  uitest::Headless().Click(ScreenCentre(animation.GetSafeHwnd()), plat::MouseButton::Left);
  uitest::PumpPending();
  EXPECT_FALSE(uitest::Sequence(uitest::TakeLog(), {WM_LBUTTONDOWN}).empty());
}

}  // namespace
}  // namespace dlgtest
