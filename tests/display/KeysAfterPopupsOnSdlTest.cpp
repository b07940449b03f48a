// Keys typed after a popup went, on the SDL presenter under a private Xvfb, with real X input:
// after a context menu, a volume popup that hides when it loses the activation, and a window
// that covered the screen, the keyboard is the owner's again, without a window manager (where
// only the program moves the X focus) and under openbox (which moves it too, and activates a
// window when a task bar asks). The owner shows that a key reached it by opening its context
// menu for Shift+F10. The tests run in a child process, whose presenter is SDL on the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/ChildRun.h"
#include "display/InputScript.h"
#include "display/UiDemoWindows.h"
#include "display/WindowManager.h"
#include "display/XTestClient.h"
#include "display/XvfbServer.h"
#include "net/WriteTrace.h"
#include "platform/display/SdlPresenter.h"
#include "platform/ui/Focus.h"
#include "platform/ui/FullScreen.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace {

using displaytest::InputScript;

constexpr char kChildVariable[] = "JOV_KEYS_AFTER_POPUPS_CHILD";
const CRect kOwnerRect(40, 40, 600, 460);
const CRect kOtherRect(620, 40, 1000, 300);

HINSTANCE Library() { return plat::ModuleHandleOf(reinterpret_cast<const void*>(&WriteTrace)); }

void RunChild(bool withWindowManager) {
  if (displaytest::XvfbServer::Program().empty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to test on";
  if (withWindowManager && displaytest::WindowManager::Program().empty())
    GTEST_SKIP() << "openbox is not installed (Debian package openbox)";
  displaytest::XvfbServer server;
  ASSERT_TRUE(server.Running()) << server.Error();
  std::unique_ptr<displaytest::WindowManager> manager;
  if (withWindowManager) {
    manager = std::make_unique<displaytest::WindowManager>(server.Display());
    ASSERT_TRUE(manager->Running()) << manager->Error();
  }
  // Only the tests that apply run: a skipped one would mark the whole run skipped.
  std::vector<const char*> names = {"KeysActAfterEachPopup", "AClickBringsTheKeyboardBackFromAnotherProgram"};
  if (withWindowManager) names.push_back("TheDesktopsActivationMovesTheKeys");
  std::string filter;
  for (const char* name : names) filter += std::string(filter.empty() ? "" : ":") + "KeysAfterPopupsChild." + name;
  displaytest::ChildResult child = displaytest::RunSelf(
      filter, {{kChildVariable, "1"},
                                 {"JOV_DISPLAY", std::nullopt},
                                 {"DISPLAY", server.Display()},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(child.status, 0) << child.output;
  for (const char* name : names)
    EXPECT_NE(child.output.find(std::string("[       OK ] KeysAfterPopupsChild.") + name), std::string::npos)
        << name << "\n"
        << child.output;
}

TEST(KeysAfterPopupsOnSdl, WithoutAWindowManager) { RunChild(false); }
TEST(KeysAfterPopupsOnSdl, UnderOpenbox) { RunChild(true); }

class KeysAfterPopupsChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs as a child of KeysAfterPopupsOnSdl";
    m_presenter = dynamic_cast<plat::SdlPresenter*>(&plat::CurrentPresenter());
    ASSERT_TRUE(m_presenter) << "the process presenter is " << plat::CurrentPresenter().Name();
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

  bool OnXScreen(HWND window) const {
    auto held = m_presenter->ReadBack(window);
    CRect rect;
    if (!held || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) return false;
    return m_x->ScreenPixel(rect.left + rect.Width() / 2, rect.top + 2) == held->PixelAt(rect.Width() / 2, 2);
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
  static bool MenuUp() {
    auto windows = plat::TrackedMenuWindows();
    return !windows.empty() && IsWindowVisible(windows.front());
  }

  // Steps that show the keys reach `window`: Shift+F10 opens its menu at its centre, Escape
  // closes it. The pointer rests elsewhere, so no window under it can take keys meant for
  // another.
  std::vector<InputScript::Step> KeysReach(HWND window, CRect rect) const {
    return {
        [this] { return m_x->MovePointer(10, 740), true; },
        [window] { return GetFocus() == window; },
        [this] {
          m_x->Key("Shift_L", true);
          Press("F10");
          m_x->Key("Shift_L", false);
          return true;
        },
        [rect] {
          if (!MenuUp()) return false;
          CRect menu;
          GetWindowRect(plat::TrackedMenuWindows().front(), &menu);
          EXPECT_EQ(menu.TopLeft(), rect.CenterPoint()) << "the menu of the window the keys went to";
          return true;
        },
        [this] { return Press("Escape"), true; },
        [] { return plat::TrackedMenuWindows().empty(); },
    };
  }
  static void Append(std::vector<InputScript::Step>& steps, std::vector<InputScript::Step> more) {
    steps.insert(steps.end(), more.begin(), more.end());
  }

  plat::SdlPresenter* m_presenter = nullptr;
  std::unique_ptr<displaytest::XTestClient> m_x;
  HWND m_owner = nullptr;
};

// A window that covers the screen while it is up, as the renderer's full-screen window does.
HWND CreateCover(HWND owner) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.lpszClassName = "KeysTestCover";
  RegisterClassA(&windowClass);  // 0 once registered, which is fine
  HWND cover = CreateWindowExA(0, "KeysTestCover", "", WS_POPUP, 0, 0, 100, 100, owner, nullptr, nullptr, nullptr);
  if (!cover) return nullptr;
  ShowWindow(cover, SW_SHOW);
  plat::SetWindowScreenMode(cover, plat::ScreenMode::FullScreen);
  return cover;
}

TEST_F(KeysAfterPopupsChild, KeysActAfterEachPopup) {
  displaytest::DemoVolumeDialog popup;
  HWND cover = nullptr;
  std::vector<InputScript::Step> steps = {
      [&] { return Click(CPoint(300, 300)), true; },
  };
  Append(steps, KeysReach(m_owner, kOwnerRect));
  // The context menu by the mouse, ended with Escape.
  Append(steps, {
      [&] { return Click(CPoint(200, 150), 3), true; },
      [&] { return MenuUp(); },
      [&] { return Press("Escape"), true; },
      [&] { return plat::TrackedMenuWindows().empty(); },
  });
  Append(steps, KeysReach(m_owner, kOwnerRect));
  // The volume popup, active while it is up, hidden by a click on its owner.
  Append(steps, {
      [&] {
        EXPECT_TRUE(popup.Create(201, CWnd::FromHandle(m_owner)));
        ::SetWindowPos(popup.GetSafeHwnd(), nullptr, 400, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::ShowWindow(popup.GetSafeHwnd(), SW_SHOW);
        return true;
      },
      [&] { return OnXScreen(popup.GetSafeHwnd()) && GetActiveWindow() == popup.GetSafeHwnd(); },
      [&] { return Click(CPoint(100, 400)), true; },
      [&] { return !::IsWindowVisible(popup.GetSafeHwnd()) && GetActiveWindow() == m_owner; },
  });
  Append(steps, KeysReach(m_owner, kOwnerRect));
  // A window over the whole screen, destroyed after a key reached it.
  Append(steps, {
      [&] { return (cover = CreateCover(m_owner)) != nullptr; },
      [&] { return OnXScreen(cover) && GetFocus() == cover; },
      [&] { return m_x->Key("space", true), true; },
      [] { return GetKeyState(VK_SPACE) < 0; },
      [&] { return m_x->Key("space", false), true; },
      [&] { return GetKeyState(VK_SPACE) >= 0 && DestroyWindow(cover); },
      [&] { return GetActiveWindow() == m_owner; },
  });
  Append(steps, KeysReach(m_owner, kOwnerRect));
  InputScript script(m_owner, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun() << "; the X focus is on "
                             << m_x->FocusedXWindow();
  if (popup.GetSafeHwnd()) popup.DestroyWindow();
}

// Another program takes the keyboard (here by itself, as programs do where no window manager
// runs): none of ours is active; a click on the owner makes it active, with the keys.
TEST_F(KeysAfterPopupsChild, AClickBringsTheKeyboardBackFromAnotherProgram) {
  unsigned long foreign = 0;
  std::vector<InputScript::Step> steps = {
      [&] { return Click(CPoint(300, 300)), true; },
      [&] { return GetActiveWindow() == m_owner; },
      [&] { return (foreign = m_x->MapOtherProgramsWindow(CRect(100, 500, 400, 700))) != 0; },
      [&] { return m_x->GiveKeyboardTo(foreign), GetActiveWindow() == nullptr; },
      [&] { return Click(CPoint(300, 300)), true; },
      [&] { return GetActiveWindow() == m_owner; },
  };
  Append(steps, KeysReach(m_owner, kOwnerRect));
  InputScript script(m_owner, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun() << "; the X focus is on "
                             << m_x->FocusedXWindow();
}

// A task bar asks the window manager to activate a window that the layer does not hold active,
// or another program's window: the layer's activation, and with it the keys, follow.
TEST_F(KeysAfterPopupsChild, TheDesktopsActivationMovesTheKeys) {
  ASSERT_TRUE(m_x->WindowManagerRunning()) << "runs under a window manager";
  HWND other = displaytest::CreateDemoOwner(kOtherRect);
  ASSERT_TRUE(other);
  std::vector<InputScript::Step> steps = {
      [&] { return OnXScreen(other) && GetActiveWindow() == other; },
  };
  Append(steps, KeysReach(other, kOtherRect));
  // Each request is made again until it is carried out: the manager may not manage a window
  // it was just shown yet.
  auto activated = [&](const unsigned long& xWindow, HWND expected) {
    return [this, &xWindow, expected] { return m_x->AskToActivate(xWindow), GetActiveWindow() == expected; };
  };
  const unsigned long owner = displaytest::XTestClient::XWindowOf(m_presenter->SdlWindow(m_owner));
  ASSERT_NE(owner, 0u);
  Append(steps, {activated(owner, m_owner)});
  Append(steps, KeysReach(m_owner, kOwnerRect));
  // Another program's window takes the keyboard: none of ours is active, until the desktop
  // gives ours the keyboard back.
  unsigned long foreign = 0;
  Append(steps, {[&] { return (foreign = m_x->MapOtherProgramsWindow(CRect(100, 500, 400, 700))) != 0; },
                 activated(foreign, nullptr), activated(owner, m_owner)});
  Append(steps, KeysReach(m_owner, kOwnerRect));
  InputScript script(m_owner, std::move(steps), [] { ReleaseCapture(); });
  script.Run();
  EXPECT_TRUE(script.Done()) << "stopped at step " << script.StepsRun() << "; the X focus is on "
                             << m_x->FocusedXWindow();
  DestroyWindow(other);
}

}  // namespace
