// The headless presenter's screen: its size, and what it shows of windows that are shown, moved,
// raised, hidden, presented and made full screen, checked pixel by pixel.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "display/DisplayTestSupport.h"
#include "os/OsTestSupport.h"
#include "platform/display/HeadlessPresenter.h"

namespace {

using displaytest::FakeWindow;
using displaytest::FilledSurface;
using plat::HeadlessPresenter;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(220, 30, 10);
constexpr COLORREF kGreen = RGB(20, 200, 40);
constexpr COLORREF kBlue = RGB(10, 40, 230);

TEST(HeadlessScreenTest, SizeComesFromTheEnvironmentOrTheDefault) {
  struct Case {
    std::optional<std::string> value;
    CSize expected;
  };
  const CSize kDefault(1024, 768);
  const Case kCases[] = {
      {std::nullopt, kDefault},     {"", kDefault},
      {"800x600", CSize(800, 600)}, {"1x1", CSize(1, 1)},
      {"16384x2", CSize(16384, 2)}, {"800", kDefault},
      {"800x", kDefault},           {"x600", kDefault},
      {"0x600", kDefault},          {"-5x600", kDefault},
      {"800x600x2", kDefault},      {"16385x10", kDefault},
      {" 800x600", kDefault},       {"800x600 ", kDefault},
      {"800X600", kDefault},        {"99999999999x1", kDefault},
  };
  for (const Case& c : kCases) {
    ostest::ScopedEnv env("JOV_SCREEN_SIZE", c.value);
    HeadlessPresenter presenter([](const plat::ScreenInput&) {});
    EXPECT_EQ(presenter.ScreenSize(), c.expected) << (c.value ? *c.value : "(unset)");
  }
}

TEST(HeadlessScreenTest, SetScreenSizeRefusesSidesOutOfRange) {
  HeadlessPresenter presenter([](const plat::ScreenInput&) {});
  EXPECT_TRUE(presenter.SetScreenSize(CSize(320, 200)));
  for (CSize bad : {CSize(0, 10), CSize(10, 0), CSize(-1, 5), CSize(16385, 5), CSize(5, 16385)}) {
    EXPECT_FALSE(presenter.SetScreenSize(bad));
    EXPECT_EQ(presenter.ScreenSize(), CSize(320, 200));
  }
  EXPECT_EQ(presenter.Snapshot(nullptr)->Width(), 320);
  EXPECT_EQ(presenter.Snapshot(nullptr)->Height(), 200);
}

class HeadlessComposition : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_presenter.SetScreenSize(CSize(64, 48))); }

  // Checks a few screen points against the colours expected there.
  void ExpectScreen(std::initializer_list<std::pair<CPoint, COLORREF>> points) {
    auto screen = m_presenter.Snapshot(nullptr);
    ASSERT_TRUE(screen);
    for (const auto& [point, color] : points)
      EXPECT_EQ(screen->PixelAt(point.x, point.y), color) << "at " << point.x << "," << point.y;
  }

  HeadlessPresenter m_presenter{[](const plat::ScreenInput&) {}};
  HWND m_a = FakeWindow(1);
  HWND m_b = FakeWindow(2);
};

TEST_F(HeadlessComposition, WindowsComposeInZOrder) {
  m_presenter.ShowWindow(m_a, CRect(4, 4, 24, 20), FilledSurface(20, 16, kRed));
  m_presenter.ShowWindow(m_b, CRect(14, 10, 40, 30), FilledSurface(26, 20, kGreen));
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_a, m_b}));
  // Edges are exact: a rectangle excludes its right and bottom sides.
  ExpectScreen({{{0, 0}, kBlack},
                {{4, 4}, kRed},
                {{3, 4}, kBlack},
                {{23, 9}, kRed},
                {{24, 9}, kBlack},
                {{20, 15}, kGreen},
                {{39, 29}, kGreen},
                {{40, 29}, kBlack},
                {{39, 30}, kBlack}});

  m_presenter.RaiseWindow(m_a);
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_b, m_a}));
  ExpectScreen({{{20, 15}, kRed}, {{24, 15}, kGreen}});

  // Moving keeps the z-order; a window partly off the screen is clipped, not shifted.
  m_presenter.MoveWindow(m_b, CRect(50, 40, 76, 60));
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_b, m_a}));
  ExpectScreen({{{20, 15}, kRed}, {{30, 25}, kBlack}, {{50, 40}, kGreen}, {{63, 47}, kGreen}});

  m_presenter.HideWindow(m_a);
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_b}));
  EXPECT_FALSE(m_presenter.Snapshot(m_a));
  EXPECT_TRUE(m_presenter.ShownRect(m_a).IsRectEmpty());
  ExpectScreen({{{20, 15}, kBlack}, {{50, 40}, kGreen}});

  // Shown again, a window goes on top.
  m_presenter.ShowWindow(m_a, CRect(45, 35, 55, 45), FilledSurface(10, 10, kBlue));
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_b, m_a}));
  ExpectScreen({{{52, 42}, kBlue}, {{56, 42}, kGreen}});

  // A window of no size is shown (it has a place in the z-order) but covers nothing.
  HWND empty = FakeWindow(3);
  m_presenter.ShowWindow(empty, CRect(52, 42, 52, 42), FilledSurface(1, 1, kRed));
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_b, m_a, empty}));
  ExpectScreen({{{52, 42}, kBlue}});
}

TEST_F(HeadlessComposition, OnlyPresentedPixelsReachTheScreen) {
  auto surface = FilledSurface(20, 10, kRed);
  m_presenter.ShowWindow(m_a, CRect(10, 10, 30, 20), surface);
  displaytest::Fill(*surface, CRect(0, 0, 20, 10), kGreen);
  ExpectScreen({{{10, 10}, kRed}, {{29, 19}, kRed}});

  m_presenter.Present(m_a, CRect(2, 3, 6, 5));
  ExpectScreen({{{12, 13}, kGreen},
                {{15, 14}, kGreen},
                {{11, 13}, kRed},
                {{16, 14}, kRed},
                {{12, 15}, kRed}});
  // A dirty rectangle reaching past the surface is clipped to it.
  m_presenter.Present(m_a, CRect(-5, -5, 100, 100));
  ExpectScreen({{{10, 10}, kGreen}, {{29, 19}, kGreen}, {{30, 19}, kBlack}});

  auto window = m_presenter.Snapshot(m_a);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Width(), 20);
  EXPECT_EQ(window->Height(), 10);
  EXPECT_EQ(window->PixelAt(19, 9), kGreen);
  // Presenting or moving a window that is not shown changes nothing.
  m_presenter.Present(m_b, CRect(0, 0, 5, 5));
  m_presenter.MoveWindow(m_b, CRect(0, 0, 5, 5));
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_a}));
}

// Presents that nobody reads in between are copied when the screen is read: each one shows, and
// pixels no present covered keep what was shown before.
TEST_F(HeadlessComposition, PresentsBetweenTwoReadsAllShowAndNothingElse) {
  auto surface = FilledSurface(20, 10, kRed);
  m_presenter.ShowWindow(m_a, CRect(10, 10, 30, 20), surface);
  displaytest::Fill(*surface, CRect(0, 0, 20, 10), kGreen);
  m_presenter.Present(m_a, CRect(0, 0, 4, 4));
  m_presenter.Present(m_a, CRect(10, 5, 14, 9));
  m_presenter.Present(m_a, CRect(1, 1, 3, 3));  // inside the first
  ExpectScreen({{{10, 10}, kGreen}, {{21, 16}, kGreen}, {{16, 13}, kRed}, {{29, 19}, kRed}});
  // What was read stays as it was read until the window presents again.
  displaytest::Fill(*surface, CRect(0, 0, 20, 10), kBlue);
  ExpectScreen({{{10, 10}, kGreen}, {{16, 13}, kRed}});
  m_presenter.Present(m_a, CRect(5, 0, 8, 2));
  ExpectScreen({{{10, 10}, kGreen}, {{15, 10}, kBlue}, {{21, 16}, kGreen}});
}

TEST_F(HeadlessComposition, GrowingWindowShowsBlackUntilPresented) {
  auto surface = FilledSurface(10, 10, kRed);
  m_presenter.ShowWindow(m_a, CRect(0, 0, 10, 10), surface);
  m_presenter.MoveWindow(m_a, CRect(5, 5, 25, 15));
  ExpectScreen({{{5, 5}, kRed}, {{14, 14}, kRed}, {{15, 5}, kBlack}});
  {
    std::lock_guard<std::recursive_mutex> hold(surface->Mutex());
    surface->Resize(20, 10);
    displaytest::Fill(*surface, CRect(10, 0, 20, 10), kBlue);
  }
  m_presenter.Present(m_a, CRect(10, 0, 20, 10));
  ExpectScreen({{{14, 14}, kRed}, {{15, 5}, kBlue}, {{24, 14}, kBlue}, {{25, 14}, kBlack}});
}

TEST_F(HeadlessComposition, FullScreenCoversTheScreenAndComesBack) {
  auto big = FilledSurface(64, 48, kBlue);
  m_presenter.ShowWindow(m_a, CRect(2, 2, 12, 12), big);
  m_presenter.ShowWindow(m_b, CRect(30, 30, 40, 40), FilledSurface(10, 10, kGreen));

  m_presenter.SetFullScreen(m_a, true);
  EXPECT_EQ(m_presenter.ShownRect(m_a), CRect(0, 0, 64, 48));
  EXPECT_EQ(m_presenter.ZOrder(), (std::vector<HWND>{m_b, m_a}));
  m_presenter.Present(m_a, CRect(0, 0, 64, 48));
  ExpectScreen({{{0, 0}, kBlue}, {{35, 35}, kBlue}, {{63, 47}, kBlue}});

  // Moves while full screen are where the window goes back to.
  m_presenter.MoveWindow(m_a, CRect(20, 20, 30, 25));
  EXPECT_EQ(m_presenter.ShownRect(m_a), CRect(0, 0, 64, 48));
  m_presenter.SetFullScreen(m_a, false);
  EXPECT_EQ(m_presenter.ShownRect(m_a), CRect(20, 20, 30, 25));
  ExpectScreen({{{0, 0}, kBlack}, {{25, 22}, kBlue}, {{35, 35}, kGreen}});

  // A full-screen window follows the screen's size.
  m_presenter.SetFullScreen(m_b, true);
  ASSERT_TRUE(m_presenter.SetScreenSize(CSize(80, 50)));
  EXPECT_EQ(m_presenter.ShownRect(m_b), CRect(0, 0, 80, 50));
  EXPECT_EQ(m_presenter.Snapshot(m_b)->Width(), 80);
}

TEST(HeadlessScreenTest, CursorShapeIsKept) {
  HeadlessPresenter presenter([](const plat::ScreenInput&) {});
  EXPECT_EQ(presenter.Cursor(), plat::CursorShape::Arrow);
  presenter.SetCursor(plat::CursorShape::Hand);
  EXPECT_EQ(presenter.Cursor(), plat::CursorShape::Hand);
  presenter.SetCursor(plat::CursorShape::Arrow);
  EXPECT_EQ(presenter.Cursor(), plat::CursorShape::Arrow);
}

TEST(HeadlessScreenTest, PumpAndWakeReturnAtOnce) {
  HeadlessPresenter presenter([](const plat::ScreenInput&) {});
  presenter.WakeInput();
  // A headless screen has no input of its own to wait for, so even an endless wait returns.
  presenter.PumpInput(INFINITE);
  SUCCEED();
}

// The window system presents while it holds the surface (as a DC does) on the UI thread, while
// tests snapshot and inject from theirs: no deadlock, and no torn state.
TEST(HeadlessScreenTest, ThreadsSnapshotWhileTheUiThreadPresents) {
  displaytest::RecordingSink sink;
  HeadlessPresenter presenter(sink.Sink());
  ASSERT_TRUE(presenter.SetScreenSize(CSize(40, 40)));
  HWND window = FakeWindow(7);
  auto surface = FilledSurface(20, 20, kRed);
  presenter.ShowWindow(window, CRect(10, 10, 30, 30), surface);

  std::atomic<bool> done{false};
  std::thread ui([&] {
    for (int i = 0; i < 300; ++i) {
      {
        std::lock_guard<std::recursive_mutex> hold(surface->Mutex());
        displaytest::Fill(*surface, CRect(0, 0, 20, 20), i % 2 ? kGreen : kRed);
        presenter.Present(window, CRect(0, 0, 20, 20));
      }
      if (i % 50 == 0) {
        presenter.HideWindow(window);
        presenter.ShowWindow(window, CRect(10, 10, 30, 30), surface);
      }
    }
    done = true;
  });
  int snapshots = 0;
  while (!done) {
    auto screen = presenter.Snapshot(nullptr);
    COLORREF center = screen->PixelAt(20, 20);
    EXPECT_TRUE(center == kRed || center == kGreen || center == kBlack);
    presenter.Click(CPoint(20, 20), plat::MouseButton::Left);
    ++snapshots;
  }
  ui.join();
  EXPECT_EQ(sink.Inputs().size(), static_cast<size_t>(snapshots) * 3);
}

}  // namespace
