// The layer's menus and dialogs on the SDL presenter under a private Xvfb, used the way a person
// uses them: the pointer moves, the buttons and the keys are real X input made with XTest, and
// what the X screen shows is written to PNG files in /tmp for a person to look at. The control
// library's own context menu 204 and dialogs 205 and 201 are the demo. The tests run in a child
// process so that its presenter is SDL on the X server, as it would be on a desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/ChildRun.h"
#include "display/InputScript.h"
#include "display/UiDemoWindows.h"
#include "display/XTestClient.h"
#include "display/XvfbServer.h"
#include "net/WriteTrace.h"
#include "platform/display/Presenter.h"
#include "platform/display/SdlPresenter.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowApi.h"

namespace {

using displaytest::DemoErrorDialog;
using displaytest::DemoOwnerLog;
using displaytest::DemoVolumeDialog;
using displaytest::InputScript;

constexpr char kChildVariable[] = "JOV_UI_DEMO_CHILD";
const CRect kOwnerRect(40, 40, 600, 460);

constexpr UINT kRepeat = 32773, kSecond = 32780, kRight = 32772;
constexpr int kKaraokeItem = 8, kRepeatItem = 4;
constexpr int kMessage = displaytest::kDemoMessage, kDetails = displaytest::kDemoDetails;
constexpr int kSlider = displaytest::kDemoSlider, kMute = displaytest::kDemoMute;

// A function of the control library: its address names the library's module.
HINSTANCE Library() { return plat::ModuleHandleOf(reinterpret_cast<const void*>(&WriteTrace)); }

TEST(UiDemoOnSdl, XvfbDisplay) {
  if (displaytest::XvfbServer::Program().empty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to test on";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  displaytest::ChildResult child = displaytest::RunSelf(
      "UiDemoOnSdlChild.*", {{kChildVariable, "x11"},
                             {"JOV_DISPLAY", std::nullopt},
                             {"DISPLAY", server.Display()},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(child.status, 0) << child.output;
  // A skipped child exits 0 too: each test must have run.
  for (const char* name : {"ContextMenuByMouse", "DrawingUnderAnOpenMenuReachesTheScreen", "ContextMenuByKeys",
                           "ErrorDialogByClicksAndTyping", "VolumePopupByDragKeysAndClicks"})
    EXPECT_NE(child.output.find(std::string("[       OK ] UiDemoOnSdlChild.") + name), std::string::npos)
        << name << "\n"
        << child.output;
}

class UiDemoOnSdlChild : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv(kChildVariable);
    if (!driver) GTEST_SKIP() << "runs as a child of UiDemoOnSdl.XvfbDisplay";
    m_presenter = dynamic_cast<plat::SdlPresenter*>(&plat::CurrentPresenter());
    ASSERT_TRUE(m_presenter) << "the process presenter is " << plat::CurrentPresenter().Name();
    ASSERT_STREQ(m_presenter->VideoDriver(), driver);
    m_x = std::make_unique<displaytest::XTestClient>(std::getenv("DISPLAY"));
    ASSERT_TRUE(m_x->Ready()) << m_x->Error();
    ASSERT_NE(Library(), nullptr);
    AfxSetResourceHandle(Library());
    m_owner = displaytest::CreateDemoOwner(kOwnerRect);
    ASSERT_TRUE(m_owner);
    InputScript shown(m_owner, {[this] { return OnXScreen(m_owner); }}, nullptr);
    shown.Run();
    ASSERT_TRUE(shown.Done()) << "the owner never reached the X screen";
  }

  void TearDown() override {
    if (m_owner) DestroyWindow(m_owner);
    m_x.reset();
  }

  // The window's pixels, as SDL holds them, are what the X screen shows at its place.
  bool OnXScreen(HWND window) const {
    auto held = m_presenter->ReadBack(window);
    CRect rect;
    if (!held || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) return false;
    const CPoint probes[] = {CPoint(rect.Width() / 2, 2), CPoint(2, rect.Height() / 2),
                             CPoint(rect.Width() - 3, rect.Height() - 3)};
    for (CPoint p : probes)
      if (m_x->ScreenPixel(rect.left + p.x, rect.top + p.y) != held->PixelAt(p.x, p.y)) return false;
    return true;
  }

  void Click(CPoint screen, unsigned button = 1) const {
    m_x->MovePointer(screen.x, screen.y);
    m_x->Button(button, true);
    m_x->Button(button, false);
  }
  void Press(const char* keysym) const {
    m_x->Key(keysym, true);
    m_x->Key(keysym, false);
  }
  void Type(const std::vector<const char*>& keysyms) const {
    for (const char* keysym : keysyms) Press(keysym);
  }
  // Writes what the X screen shows around `area` to /tmp/ui_sdl_<name>.png.
  void Shot(CRect area, const std::string& name) const {
    area.InflateRect(8, 8);
    EXPECT_TRUE(m_x->WriteScreenPng(area, "/tmp/ui_sdl_" + name + ".png")) << name;
  }
  static CRect RectOf(HWND window) {
    CRect rect;
    GetWindowRect(window, &rect);
    return rect;
  }
  static CPoint CentreOf(HWND window) { return RectOf(window).CenterPoint(); }

  // Steps for the tracked menu: wait until level `level` is up and on the X screen.
  InputScript::Step MenuShown(size_t level) const {
    return [this, level] {
      auto windows = plat::TrackedMenuWindows();
      return windows.size() == level + 1 && OnXScreen(windows[level]);
    };
  }
  static CPoint MenuItemCentre(size_t level, int position) {
    HWND window = plat::TrackedMenuWindows().at(level);
    CRect rect = RectOf(window);
    return rect.TopLeft() + plat::MenuItemRect(window, position).CenterPoint();
  }
  InputScript::Step MenuClosedWith(std::vector<UINT> commands) const {
    return [commands] { return plat::TrackedMenuWindows().empty() && DemoOwnerLog().commands == commands; };
  }

  plat::SdlPresenter* m_presenter = nullptr;
  std::unique_ptr<displaytest::XTestClient> m_x;
  HWND m_owner = nullptr;
  CPoint m_grab;  // where a drag took hold, on the screen
};

TEST_F(UiDemoOnSdlChild, ContextMenuByMouse) {
  const CPoint rightClick(200, 150);
  std::vector<InputScript::Step> steps = {
      [&] { return Click(rightClick, 3), true; },
      MenuShown(0),
      [&] { return Shot(RectOf(plat::TrackedMenuWindows()[0]), "menu"), true; },
      // Resting on "&Karaoke " opens its submenu; the pointer then goes along the row into it.
      [&] { return m_x->MovePointer(MenuItemCentre(0, kKaraokeItem).x, MenuItemCentre(0, kKaraokeItem).y), true; },
      MenuShown(1),
      [&] {
        auto windows = plat::TrackedMenuWindows();
        CRect both = RectOf(windows[0]);
        both.UnionRect(both, RectOf(windows[1]));
        Shot(both, "submenu");
        CPoint first = MenuItemCentre(1, 0);
        m_x->MovePointer(first.x, first.y);
        return true;
      },
      [&] { return Click(MenuItemCentre(1, 1)), true; },
      MenuClosedWith({kSecond}),
      // The right button chooses too: the menu allows it, as the control shows it.
      [&] { return Click(rightClick, 3), true; },
      MenuShown(0),
      [&] { return Click(MenuItemCentre(0, kRepeatItem), 3), true; },
      MenuClosedWith({kSecond, kRepeat}),
  };
  InputScript script(m_owner, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun();
  EXPECT_EQ(DemoOwnerLog().menusOpened, 2);
}

// What the owner draws while its context menu is up reaches the X screen everywhere the menu
// leaves free, also where the menu's own rectangle would lie in the owner's pixels.
TEST_F(UiDemoOnSdlChild, DrawingUnderAnOpenMenuReachesTheScreen) {
  // Clipping its siblings, as a desktop's overlapped windows do, the owner is one whose drawing a
  // menu above it must not cut.
  SetWindowLongPtrA(m_owner, GWL_STYLE, GetWindowLongPtrA(m_owner, GWL_STYLE) | WS_CLIPSIBLINGS);
  constexpr COLORREF kDrawn = RGB(0, 200, 90);
  const CPoint rightClick(420, 300);
  auto shows = [this](COLORREF colour) {
    // Near the owner's top-left corner, beside the menu and below it: all clear of it.
    for (CPoint at : {CPoint(kOwnerRect.left + 10, kOwnerRect.top + 10),
                      CPoint(kOwnerRect.left + 300, kOwnerRect.top + 150),
                      CPoint(kOwnerRect.left + 100, kOwnerRect.bottom - 10)})
      if (m_x->ScreenPixel(at.x, at.y) != colour) return false;
    return true;
  };
  std::vector<InputScript::Step> steps = {
      [&] { return Click(rightClick, 3), true; },
      MenuShown(0),
      [&] {
        HDC dc = GetDC(m_owner);
        CRect client;
        GetClientRect(m_owner, &client);
        HBRUSH brush = CreateSolidBrush(kDrawn);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        ReleaseDC(m_owner, dc);
        return true;
      },
      [&] { return shows(kDrawn); },
      [&] { return Shot(kOwnerRect, "drawn_under_menu"), true; },
      [&] { return Press("Escape"), true; },
      MenuClosedWith({}),
  };
  InputScript script(m_owner, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun();
}

TEST_F(UiDemoOnSdlChild, ContextMenuByKeys) {
  std::vector<InputScript::Step> steps = {
      // A click makes the owner the focus; Shift+F10 then asks for the menu from the keyboard.
      [&] { return Click(CPoint(300, 300)), true; },
      [&] { return GetFocus() == m_owner; },
      [&] {
        m_x->Key("Shift_L", true);
        Press("F10");
        m_x->Key("Shift_L", false);
        return true;
      },
      MenuShown(0),
      // The menu is centred on the owner, which is where the keyboard asked for it.
      [&] {
        EXPECT_EQ(RectOf(plat::TrackedMenuWindows()[0]).TopLeft(), kOwnerRect.CenterPoint());
        return true;
      },
      // "a" is Pause's mnemonic, greyed by the update handler: nothing happens.
      [&] { return Press("a"), true; },
      // "c" opens Audio Channel, "r" chooses Right in it.
      [&] { return Press("c"), true; },
      MenuShown(1),
      [&] { return Press("r"), true; },
      MenuClosedWith({kRight}),
  };
  InputScript script(m_owner, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun();
}

CString TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  return CString(text);
}

TEST_F(UiDemoOnSdlChild, ErrorDialogByClicksAndTyping) {
  DemoErrorDialog dialog(CWnd::FromHandle(m_owner));
  auto item = [&](int id) { return ::GetDlgItem(dialog.GetSafeHwnd(), id); };
  std::vector<InputScript::Step> steps = {
      [&] { return dialog.GetSafeHwnd() && OnXScreen(dialog.GetSafeHwnd()); },
      [&] { return Shot(RectOf(dialog.GetSafeHwnd()), "error_dialog"), true; },
      // A click in the message puts the caret there; End and typing add to it.
      [&] { return Click(CentreOf(item(kMessage))), true; },
      [&] { return GetFocus() == item(kMessage); },
      [&] {
        Press("End");
        Press("space");
        m_x->Key("Shift_L", true);
        Press("a");
        m_x->Key("Shift_L", false);
        Type({"g", "a", "i", "n"});
        return true;
      },
      [&] { return TextOf(item(kMessage)) == "The file could not be opened. Again"; },
      [&] { return Click(CentreOf(item(kDetails))), true; },
      [&] { return dialog.m_commands == std::vector<int>{kDetails}; },
      [&] { return OnXScreen(dialog.GetSafeHwnd()); },
      [&] {
        // The focused Details button has taken the default look from Close.
        EXPECT_TRUE(::SendMessageA(item(kDetails), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
        EXPECT_FALSE(::SendMessageA(item(IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
        Shot(RectOf(dialog.GetSafeHwnd()), "error_dialog_typed");
        return true;
      },
      // Enter presses the focused push button; Alt+C, the mnemonic of "&Close", ends with OK.
      [&] { return Press("Return"), true; },
      [&] { return dialog.m_commands == std::vector<int>{kDetails, kDetails}; },
      [&] {
        m_x->Key("Alt_L", true);
        Press("c");
        m_x->Key("Alt_L", false);
        return true;
      },
  };
  InputScript script(m_owner, std::move(steps), [&] { dialog.EndDialog(-2); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun();
  EXPECT_EQ(dialog.m_commands, (std::vector<int>{kDetails, kDetails, IDOK}));
  EXPECT_EQ(dialog.m_message, "The file could not be opened. Again");
}

TEST_F(UiDemoOnSdlChild, VolumePopupByDragKeysAndClicks) {
  DemoVolumeDialog popup;
  ASSERT_TRUE(popup.Create(201, CWnd::FromHandle(m_owner)));
  HWND window = popup.GetSafeHwnd();
  ::SetWindowPos(window, nullptr, 400, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::ShowWindow(window, SW_SHOW);
  HWND slider = ::GetDlgItem(window, kSlider);
  HWND mute = ::GetDlgItem(window, kMute);
  auto tracks = [&] {
    return static_cast<size_t>(std::count_if(popup.m_scrolls.begin(), popup.m_scrolls.end(),
                                             [](auto scroll) { return scroll.first == TB_THUMBTRACK; }));
  };
  auto ended = [&](size_t count) {
    return static_cast<size_t>(std::count_if(popup.m_scrolls.begin(), popup.m_scrolls.end(),
                                             [](auto scroll) { return scroll.first == TB_ENDTRACK; })) >= count;
  };
  std::vector<InputScript::Step> steps = {
      [&] { return OnXScreen(window); },
      [&] { return Shot(RectOf(window), "volume"), true; },
      // The thumb dragged from the middle to the top of the channel, a step at a time, each
      // step taken once the one before has moved the thumb.
      [&] {
        CRect thumb;
        ::SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        m_grab = thumb.CenterPoint();
        ::ClientToScreen(slider, &m_grab);
        m_x->MovePointer(m_grab.x, m_grab.y);
        m_x->Button(1, true);
        return true;
      },
  };
  // Three steps of 10 pixels, then the last one to the top of the slider.
  for (int step = 1; step <= 4; ++step) {
    steps.push_back([&, step] {
      m_x->MovePointer(m_grab.x, step < 4 ? m_grab.y - 10 * step : RectOf(slider).top + 1);
      return true;
    });
    steps.push_back([&, step] { return tracks() >= static_cast<size_t>(step); });
  }
  steps.insert(steps.end(), {
      [&] { return m_x->Button(1, false), true; },
      [&] { return ended(1); },
      // End on the focused slider goes to the bottom: no volume.
      [&] { return Press("End"), true; },
      [&] { return ended(2); },
      [&] { return Click(CentreOf(mute)), true; },
      [&] { return popup.m_commands == std::vector<int>{kMute} && OnXScreen(window); },
      [&] { return Shot(RectOf(window), "volume_muted"), true; },
      // A click outside takes the activation away, and the popup hides.
      [&] { return Click(CPoint(100, 400)), true; },
      [&] { return !::IsWindowVisible(window); },
  });
  InputScript script(m_owner, std::move(steps), nullptr);
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun();

  // The drag: thumb tracks upwards to 0, then its end; End: the bottom, then its end.
  ASSERT_GE(popup.m_scrolls.size(), 5u);
  size_t drag = 0;
  while (drag < popup.m_scrolls.size() && popup.m_scrolls[drag].first == TB_THUMBTRACK) {
    if (drag > 0) {
      EXPECT_LT(popup.m_scrolls[drag].second, popup.m_scrolls[drag - 1].second);
    }
    ++drag;
  }
  ASSERT_GT(drag, 1u);
  EXPECT_EQ(popup.m_scrolls[drag - 1].second, 0);
  using Scrolls = std::vector<std::pair<WORD, WORD>>;
  Scrolls rest(popup.m_scrolls.begin() + static_cast<ptrdiff_t>(drag), popup.m_scrolls.end());
  Scrolls expected = {{TB_THUMBPOSITION, 0}, {TB_ENDTRACK, 0}, {TB_BOTTOM, 100}, {TB_ENDTRACK, 0}};
  EXPECT_EQ(rest, expected);
  EXPECT_EQ(::SendMessageA(slider, TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(::SendMessageA(mute, BM_GETCHECK, 0, 0), BST_CHECKED);
  popup.DestroyWindow();
}

}  // namespace
