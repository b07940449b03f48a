// Invalid areas and painting: what BeginPaint hands over, erasing, children, clipping, window
// DCs from other threads, painting forced from another thread, and the frames the layer draws.
#include <gmock/gmock.h>

#include <atomic>

#include "platform/core/ManualClock.h"
#include "platform/core/Threads.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using namespace uitest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A window that paints its whole client area in `color` and remembers what BeginPaint gave it.
struct Painter {
  COLORREF color = kWhite;
  std::vector<PAINTSTRUCT> paints;

  // The returned handler keeps a pointer to this Painter, which must therefore outlive the window
  // and stay where it is. The tests declare the Painter before the WindowGuard, so the window is
  // destroyed first.
  Handler Handle() {
    return [this](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(w, &paint);
      RECT client{};
      GetClientRect(w, &client);
      HBRUSH brush = CreateSolidBrush(color);
      // Fills the whole client area on purpose: whatever stays unchanged on screen was kept out by
      // the DC's clipping, not by the painter.
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(w, &paint);
      // Keeps a copy, so that tests can read rcPaint and fErase after painting has ended.
      paints.push_back(paint);
      return 0;
    };
  }
};

class PaintingTest : public WatchedTest {
 protected:
  void SetUp() override {
    PumpPending();
    ClearLog();
  }
};

TEST_F(PaintingTest, BeginPaintGivesTheBoundsOfTheInvalidAreaAndDrawsOnlyInsideIt) {
  Painter painter;
  WindowGuard window(MakeWindow(WindowRecipe("painted").Rect(CRect(0, 0, 100, 100)).Handle(painter.Handle())));
  PumpPending();
  // Showing the window caused this first paint, so the one examined below is paints[1].
  ASSERT_EQ(painter.paints.size(), 1u);
  EXPECT_EQ(ShownPixel(window, 50, 50), kWhite);

  painter.color = kRed;
  RECT first{10, 10, 20, 20};
  RECT second{50, 50, 60, 60};
  InvalidateRect(window, &first, FALSE);
  // Only this second call asks for erasing, yet the request holds for the combined paint, as
  // fErase shows below.
  InvalidateRect(window, &second, TRUE);
  ClearLog();
  PumpPending();
  ASSERT_EQ(painter.paints.size(), 2u);
  EXPECT_EQ(CRect(painter.paints[1].rcPaint), CRect(10, 10, 60, 60));
  // Nothing erased the background (the class has no brush), so the painter is told to.
  EXPECT_TRUE(painter.paints[1].fErase);
  // BeginPaint sends WM_ERASEBKGND, so it is logged after the WM_PAINT whose handler called it.
  EXPECT_THAT(Sequence(TakeLog(), {WM_PAINT, WM_ERASEBKGND}), ElementsAre("painted WM_PAINT", "painted WM_ERASEBKGND"));
  EXPECT_EQ(ShownPixel(window, 15, 15), kRed);
  EXPECT_EQ(ShownPixel(window, 55, 55), kRed);
  // Both this point and (15, 55) lie within the bounds (10, 10, 60, 60) but in neither invalid
  // rectangle. Their staying white shows that drawing is clipped to the area itself and not to its
  // bounds.
  EXPECT_EQ(ShownPixel(window, 35, 35), kWhite);
  EXPECT_EQ(ShownPixel(window, 15, 55), kWhite);
  MSG message;
  // BeginPaint also validated the area; otherwise WM_PAINT would keep coming.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintingTest, ValidatingTakesAwayThePaint) {
  Painter painter;
  WindowGuard window(MakeWindow(WindowRecipe("painted").Handle(painter.Handle())));
  PumpPending();
  InvalidateRect(window, nullptr, TRUE);
  ValidateRect(window, nullptr);
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  RECT part{0, 0, 10, 10};
  InvalidateRect(window, nullptr, FALSE);
  // Taking the 10 by 10 corner out of the 100 by 100 area leaves an L shape, whose bounds are
  // still the full rectangle.
  ValidateRect(window, &part);
  PumpPending();
  // One paint from creation and one from the partly validated area; the fully validated one never
  // arrived.
  ASSERT_EQ(painter.paints.size(), 2u);
  EXPECT_EQ(CRect(painter.paints[1].rcPaint), CRect(0, 0, 100, 100));
}

TEST_F(PaintingTest, ChildrenAreInvalidatedWithTheirParentUnlessItClipsThem) {
  for (DWORD clip : {0u, static_cast<unsigned>(WS_CLIPCHILDREN)}) {
    SCOPED_TRACE(clip ? "WS_CLIPCHILDREN" : "no clipping");
    WindowGuard parent(MakeWindow(WindowRecipe("parent").Style(WS_POPUP | WS_VISIBLE | clip)));
    // Needs no guard of its own, because a child is destroyed along with its parent.
    MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(10, 10, 30, 30)).Parent(parent));
    // Lets the paints of creation pass first, so that the log holds only what InvalidateRect
    // causes.
    PumpPending();
    ClearLog();
    InvalidateRect(parent, nullptr, FALSE);
    PumpPending();
    if (clip) {
      EXPECT_THAT(Sequence(TakeLog(), {WM_PAINT}), ElementsAre("parent WM_PAINT"));
    } else {
      // The parent paints before its children, so they end on top.
      EXPECT_THAT(Sequence(TakeLog(), {WM_PAINT}), ElementsAre("parent WM_PAINT", "child WM_PAINT"));
    }
  }
}

TEST_F(PaintingTest, ClipChildrenAndClipSiblingsKeepOtherWindowsPixels) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Style(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN)
                                    .Rect(CRect(0, 0, 120, 120))));
  HWND upper = MakeWindow(WindowRecipe("upper").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(10, 10, 50, 50)).Parent(parent));
  // The window made second lies beneath the first. The two overlap from (30, 30) to (50, 50), and
  // only this one has WS_CLIPSIBLINGS, so it has to leave the overlap alone.
  HWND lower = MakeWindow(WindowRecipe("lower").Style(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)
                              .Rect(CRect(30, 30, 90, 90)).Parent(parent));
  PumpPending();
  FillClient(upper, kGreen);
  FillClient(lower, kBlue);
  // The parent is filled last, so without WS_CLIPCHILDREN its red would cover both children.
  FillClient(parent, kRed);
  PumpPending();
  EXPECT_EQ(ShownPixel(parent, 5, 5), kRed);
  EXPECT_EQ(ShownPixel(parent, 20, 20), kGreen);
  // The point (40, 40) is in the overlap. Blue was drawn after green, so green here means that the
  // later fill was clipped.
  EXPECT_EQ(ShownPixel(parent, 40, 40), kGreen) << "the lower sibling must not draw over the upper one";
  EXPECT_EQ(ShownPixel(parent, 70, 70), kBlue);
  EXPECT_EQ(ShownPixel(parent, 100, 100), kRed);
}

TEST_F(PaintingTest, AChildsFrameIsRedrawnAfterItsParentPaintedOverIt) {
  Painter parentPainter;
  parentPainter.color = kRed;
  Painter childPainter;
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Rect(CRect(0, 0, 100, 100)).Handle(parentPainter.Handle())));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE | WS_BORDER).Rect(CRect(10, 10, 50, 50))
                              .Parent(parent).Handle(childPainter.Handle()));
  PumpPending();
  // The one-pixel black border is outside the client area, where the child's painter can't reach
  // it.
  EXPECT_EQ(ShownWindowPixel(child, 0, 0), RGB(0, 0, 0));
  // Covers the child's top left corner at (10, 10). The parent doesn't clip its children, so its
  // red goes over the border, which must then be drawn again.
  RECT overFrame{5, 5, 15, 15};
  InvalidateRect(parent, &overFrame, TRUE);
  PumpPending();
  EXPECT_EQ(ShownPixel(parent, 7, 7), kRed);
  EXPECT_EQ(ShownWindowPixel(child, 0, 0), RGB(0, 0, 0));
  // Two pixels in is past the border, so this checks that the child's client area was repainted as
  // well.
  EXPECT_EQ(ShownWindowPixel(child, 2, 2), kWhite);
}

TEST_F(PaintingTest, WhatAChildUncoversByMovingOrHidingIsRepainted) {
  Painter parentPainter;
  parentPainter.color = kRed;
  Painter childPainter;
  childPainter.color = kGreen;
  // With WS_CLIPCHILDREN the parent never paints beneath the child, so red can only appear there
  // if the uncovered area is invalidated.
  WindowGuard parent(MakeWindow(WindowRecipe("parent").Style(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN)
                                    .Rect(CRect(0, 0, 100, 100)).Handle(parentPainter.Handle())));
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(CRect(10, 10, 30, 30))
                              .Parent(parent).Handle(childPainter.Handle()));
  PumpPending();
  EXPECT_EQ(ShownPixel(parent, 15, 15), kGreen);
  // The last numbers are width and height: the child now covers 50 to 70 both ways, and (15, 15)
  // is uncovered.
  MoveWindow(child, 50, 50, 20, 20, TRUE);
  PumpPending();
  EXPECT_EQ(ShownPixel(parent, 15, 15), kRed);
  EXPECT_EQ(ShownPixel(parent, 55, 55), kGreen);
  ShowWindow(child, SW_HIDE);
  PumpPending();
  EXPECT_EQ(ShownPixel(parent, 55, 55), kRed);
}

// A parent that shrinks tells its children only afterwards (WM_SIZE), so its frame is drawn
// while a child still reaches past the new client area; the whole frame must still be drawn.
TEST_F(PaintingTest, AShrunkenWindowsFrameIsDrawnWholeWhileAChildStillCoversItsOldClientArea) {
  WindowGuard parent(MakeWindow(WindowRecipe("parent")
                                    .Style(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN)
                                    .Rect(CRect(0, 0, 200, 150))));
  CRect client;
  GetClientRect(parent, &client);
  HWND child = MakeWindow(WindowRecipe("child").Style(WS_CHILD | WS_VISIBLE).Rect(client).Parent(parent));
  PumpPending();
  FillClient(child, kGreen);
  // Narrower, lower, both, and one that grows in height while it narrows.
  for (const CSize& size : {CSize(150, 100), CSize(120, 150), CSize(200, 90), CSize(40, 40)}) {
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
    SetWindowPos(parent, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    // The sizing frame's outer ring is dark on the right and at the bottom, the face inside it.
    EXPECT_EQ(ShownWindowPixel(parent, size.cx - 1, size.cy / 2), RGB(0, 0, 0));
    EXPECT_EQ(ShownWindowPixel(parent, size.cx - 3, size.cy / 2), RGB(192, 192, 192));
    EXPECT_EQ(ShownWindowPixel(parent, size.cx / 2, size.cy - 1), RGB(0, 0, 0));
    EXPECT_EQ(ShownWindowPixel(parent, size.cx / 2, size.cy - 3), RGB(192, 192, 192));
    EXPECT_EQ(ShownPixel(child, 0, 0), kGreen);
    // The child grows back over the new client area, as its parent lays it out.
    GetClientRect(parent, &client);
    MoveWindow(child, 0, 0, client.right + 30, client.bottom + 30, TRUE);
    FillClient(child, kGreen);
  }
}

// Top-level windows each have a surface of their own: one shown above another (a popup menu,
// a dialog) must not cut anything out of what the window below draws, wherever it lies.
TEST_F(PaintingTest, ATopLevelWindowAboveTakesNothingFromWhatTheWindowBelowDraws) {
  WindowGuard below(MakeWindow(WindowRecipe("below")
                                   .Style(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
                                   .ExStyle(WS_EX_DLGMODALFRAME)
                                   .Rect(CRect(0, 0, 200, 150))));
  HWND picture = MakeWindow(WindowRecipe("picture").Style(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)
                                .Rect(CRect(0, 0, 180, 100)).Parent(below));
  PumpPending();
  FillClient(picture, kGreen);
  FillClient(below, kWhite);
  ASSERT_EQ(GetActiveWindow(), below.get());
  // Over the window and far from it: either way its own surface keeps every pixel.
  for (const CRect& place : {CRect(20, 30, 120, 110), CRect(600, 500, 700, 580)}) {
    SCOPED_TRACE(testing::Message() << "above at " << place.left << "," << place.top);
    WindowGuard above(MakeWindow(WindowRecipe("above").Style(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS).Rect(place)));
    PumpPending();
    FillClient(picture, kBlue);
    FillClient(below, kRed);
    PumpPending();
    EXPECT_EQ(ShownPixel(picture, 2, 2), kBlue);
    EXPECT_EQ(ShownPixel(picture, 90, 50), kBlue);
    EXPECT_EQ(ShownPixel(below, 2, 120), kRed);
    // The caption turned inactive along its whole length.
    EXPECT_EQ(ShownWindowPixel(below, 4, 10), RGB(128, 128, 128));
    EXPECT_EQ(ShownWindowPixel(below, 150, 10), RGB(128, 128, 128));
    FillClient(picture, kGreen);
  }
}

TEST_F(PaintingTest, TheClassBrushErasesTheBackground) {
  // The class goes on using the brush for as long as it is registered, so the brush is static and
  // isn't deleted here.
  static HBRUSH s_green = CreateSolidBrush(kGreen);
  // A static initialiser registers the class once, even if the test is repeated in the same
  // process.
  static LPCSTR s_class = [] {
    WNDCLASSA windowClass{};
    // The default procedure alone does the work: it answers WM_PAINT, and the erasing on the way
    // fills the area with the class brush.
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.hbrBackground = s_green;
    windowClass.lpszClassName = "JovGreenWindow";
    RegisterClassA(&windowClass);
    return "JovGreenWindow";
  }();
  WindowGuard window(MakeWindow(WindowRecipe("green").Class(s_class)));
  PumpPending();
  EXPECT_EQ(ShownPixel(window, 40, 40), kGreen);
}

TEST_F(PaintingTest, ResizingRepaintsAllOnlyForRedrawClasses) {
  static LPCSTR s_redraw = [] {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "JovRedrawWindow";
    RegisterClassA(&windowClass);
    return "JovRedrawWindow";
  }();
  for (LPCSTR className : {LoggingClass(), s_redraw}) {
    SCOPED_TRACE(className);
    WindowGuard window(MakeWindow(WindowRecipe("sized").Class(className).Rect(CRect(0, 0, 100, 100))));
    PumpPending();
    MoveWindow(window, 0, 0, 150, 100, TRUE);
    MSG message;
    // Only looks, so that the BeginPaint below still finds the invalid area.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    // Widening from 100 to 150 exposes the strip from x = 100 to 150. Without the redraw styles
    // only that strip is invalid; with them the whole client area is. Comparing pointers is
    // enough, since className was copied from s_redraw.
    EXPECT_EQ(CRect(paint.rcPaint), className == s_redraw ? CRect(0, 0, 150, 100) : CRect(100, 0, 150, 100));
  }
}

TEST_F(PaintingTest, UpdateNowFromAnotherThreadWaitsForTheOwnerToPaint) {
  // Atomic, because the window's thread counts while the worker reads.
  std::atomic<int> paints{0};
  WindowGuard window(MakeWindow(WindowRecipe("bar").Handle([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) ++paints;
    return std::nullopt;
  })));
  PumpPending();
  // Discounts the paint of creation.
  paints = 0;
  std::atomic<bool> done{false};
  std::atomic<int> paintsWhenReturned{-1};
  TestThread worker([&] {
    // The window belongs to the test's thread, so this call blocks the worker until that thread
    // pumps and paints. The count read on the next line is then already 1.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    paintsWhenReturned = paints.load();
    done = true;
    // PumpUntil checks its condition only between messages. Without this message it could wait in
    // GetMessageA forever after `done` was set, so the flag is set first and the wake-up follows.
    PostMessageA(window, WM_NULL, 0, 0);
    return 0u;
  });
  PumpUntil([&] { return done.load(); });
  EXPECT_EQ(paintsWhenReturned.load(), 1);
  EXPECT_EQ(paints.load(), 1);
}

TEST_F(PaintingTest, AnUpdateNowWaitEndsWhenTheWaitingThreadIsCancelled) {
  WindowGuard window(MakeWindow(WindowRecipe("bar")));
  PumpPending();
  TestThread worker([&] {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return 0u;
  });
  // This thread doesn't pump, so the worker stays blocked in RedrawWindow and can only get out by
  // being cancelled.
  plat::WaitUntilParked(worker.Token());
  TerminateThread(worker.Handle(), 1);
  // Would never return if the cancellation didn't end the wait.
  EXPECT_EQ(WaitForSingleObject(worker.Handle(), INFINITE), WAIT_OBJECT_0);
}

TEST_F(PaintingTest, AWindowDcOfAnotherThreadDrawsAndReachesTheScreen) {
  Painter painter;
  WindowGuard window(MakeWindow(WindowRecipe("drawn").Handle(painter.Handle())));
  PumpPending();
  {
    TestThread worker([&] {
      // The painter left the client area white, so the blue found below can only come from the
      // worker's DC.
      FillClient(window, kBlue);
      return 0u;
    });
  }
  // What another thread drew is presented by the window's own thread.
  PumpPending();
  EXPECT_EQ(ShownPixel(window, 10, 10), kBlue);
}

TEST_F(PaintingTest, TheLayerDrawsFramesAndCaptionsInTheActiveOrInactiveColours) {
  WindowGuard dialog(MakeWindow(WindowRecipe("dialog").Style(WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_VISIBLE)
                                    .ExStyle(WS_EX_DLGMODALFRAME).Rect(CRect(10, 10, 210, 118))));
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), dialog.get());
  EXPECT_EQ(ShownWindowPixel(dialog, 0, 0), RGB(192, 192, 192));
  EXPECT_EQ(ShownWindowPixel(dialog, 199, 107), RGB(0, 0, 0));
  EXPECT_EQ(ShownWindowPixel(dialog, 1, 1), kWhite);
  EXPECT_EQ(ShownWindowPixel(dialog, 150, 10), RGB(0, 0, 128));
  EXPECT_EQ(ShownWindowPixel(dialog, 150, 21), RGB(192, 192, 192));
  // Another top-level window, wider than the caption's text, takes the activation: the whole bar
  // turns grey (the other window's pixels are its own, not cut from the dialog's), and the
  // whole bar turns blue again when the dialog is active again.
  WindowGuard other(MakeWindow(WindowRecipe("other").Rect(CRect(300, 300, 460, 360))));
  PumpPending();
  for (int x : {60, 100, 159, 160, 195}) EXPECT_EQ(ShownWindowPixel(dialog, x, 10), RGB(128, 128, 128)) << x;
  SetActiveWindow(dialog);
  PumpPending();
  for (int x : {60, 100, 159, 160, 195}) EXPECT_EQ(ShownWindowPixel(dialog, x, 10), RGB(0, 0, 128)) << x;
}

}  // namespace

namespace {

// Image code makes its bitmaps compatible with the screen's DC; they must be true colour.
TEST(ScreenDC, IsTrueColourAndDrawsNowhere) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(nullptr, screen);
  EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
  // The bitmap takes its depth from the DC, so a shallower screen DC would give a shallower
  // bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
  ASSERT_NE(nullptr, bitmap);
  BITMAP info{};
  ASSERT_NE(0, GetObject(bitmap, sizeof info, &info));
  EXPECT_EQ(32, info.bmBitsPixel);
  EXPECT_EQ(8, info.bmWidth);
  RECT clip{};
  GetClipBox(screen, &clip);
  // An empty clip box means that nothing drawn through this DC has any effect.
  EXPECT_TRUE(CRect(clip).IsRectEmpty());
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(1, ReleaseDC(nullptr, screen));
  // The first release ended the DC, so a second one is refused with 0.
  EXPECT_EQ(0, ReleaseDC(nullptr, screen));
}

}  // namespace
