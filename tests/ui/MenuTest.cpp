// Popup menus from the module's resources: update handlers that grey and check items before the
// menu shows, choosing with the keys, mnemonics, the mouse (also the right button) and submenus,
// dismissing, and the command arriving at the owner.
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/ManualClock.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "ui/DialogTestSupport.h"

namespace dlgtest {
namespace {

using plat::MenuCommand;
using plat::MenuPopup;
using plat::MenuSeparator;
using uitest::Headless;

constexpr UINT kPlay = 32768, kPause = 32771, kStop = 32770, kRepeat = 32773, kStretch = 32774;
constexpr UINT kFullScreen = 32787, kFirst = 32779, kSecond = 32780, kBoth = 32781;
constexpr UINT kLeft = 32769, kRight = 32772, kStereo = 32775, kHelp = 57670;

const plat::MenuItemTemplate kKaraoke[] = {MenuCommand("&First", kFirst, MF_CHECKED), MenuCommand("S&econd", kSecond),
                                           MenuCommand("&Both", kBoth)};
const plat::MenuItemTemplate kChannel[] = {MenuCommand("&Left", kLeft, MF_CHECKED), MenuCommand("&Right", kRight),
                                           MenuCommand("&Stereo", kStereo)};
const plat::MenuItemTemplate kContext[] = {
    MenuCommand("&Play\tSpace", kPlay), MenuCommand("P&ause\tSpace", kPause), MenuCommand("&Stop\n\tESC", kStop),
    MenuSeparator(), MenuCommand("&Repeat", kRepeat), MenuCommand("S&tretch Video", kStretch),
    MenuCommand("&FullScreen", kFullScreen), MenuSeparator(), MenuPopup("&Karaoke ", kKaraoke), MenuSeparator(),
    MenuPopup("Audio &Channel", kChannel), MenuSeparator(), MenuCommand("&Help", kHelp)};
const plat::MenuItemTemplate kBar[] = {MenuPopup("Context", kContext)};
const plat::MenuTemplate kMenus[] = {{204, kBar}};

int s_menuAnchor;

// The owner of the menu: its update handler greys Play and checks Repeat; its timer runs the
// script while the menu tracks; it records the commands it gets.
class MenuFixture : public uitest::WatchedTest {
 protected:
  using Step = std::function<bool()>;

  void SetUp() override {
    plat::ModuleResources resources;
    resources.menus = kMenus;
    m_module = plat::ModuleHandleOf(&s_menuAnchor);
    ASSERT_TRUE(plat::RegisterModuleResources(m_module, resources));
    AfxSetResourceHandle(m_module);
    m_owner = uitest::MakeWindow(uitest::WindowRecipe("owner").Rect(CRect(50, 50, 450, 350)));
    uitest::SetHandler(m_owner, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      if (message == WM_UPDATECOMMANDUI) {
        auto* update = reinterpret_cast<CCmdUI*>(lParam);
        m_updated.push_back(static_cast<UINT>(wParam));
        if (wParam == kPlay) update->Enable(FALSE);
        if (wParam == kRepeat) update->SetCheck(1);
        return 1;
      }
      if (message == WM_COMMAND) m_commands.push_back(LOWORD(wParam));
      if (message == WM_TIMER && wParam == 1 && m_next < m_steps.size() && m_steps[m_next]()) ++m_next;
      return std::nullopt;
    });
  }

  void TearDown() override {
    DestroyWindow(m_owner);
    AfxSetResourceHandle(nullptr);
    EXPECT_TRUE(plat::UnregisterModuleResources(m_module));
  }

  // Shows menu 204's popup at (100, 100) with the script running; gives the posted commands.
  std::vector<UINT> Run(std::vector<Step> steps, UINT flags = TPM_LEFTALIGN | TPM_RIGHTBUTTON) {
    m_steps = std::move(steps);
    m_next = 0;
    m_commands.clear();
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(204));
    CMenu* popup = menu.GetSubMenu(0);
    EXPECT_NE(popup, nullptr);
    if (!popup) return {};
    SetTimer(m_owner, 1, 10, nullptr);
    EXPECT_TRUE(popup->TrackPopupMenu(flags, 100, 100, CWnd::FromHandle(m_owner)));
    KillTimer(m_owner, 1);
    EXPECT_EQ(m_next, m_steps.size()) << "the menu ended before its script";
    EXPECT_TRUE(plat::TrackedMenuWindows().empty());
    uitest::PumpPending();
    return m_commands;
  }

  static Step Key(UINT key) {
    return [key] { return Headless().Key(key) != FALSE; };
  }
  static Step Type(const char* text) {
    return [text] { return Headless().Type(text) != FALSE; };
  }
  // The centre of item `position` of the open level `level`, on the screen.
  static CPoint ItemCentre(size_t level, int position) {
    HWND window = plat::TrackedMenuWindows().at(level);
    CRect rect;
    GetWindowRect(window, &rect);
    CRect item = plat::MenuItemRect(window, position);
    return CPoint(rect.left + item.CenterPoint().x, rect.top + item.CenterPoint().y);
  }
  static Step Click(size_t level, int position, plat::MouseButton button = plat::MouseButton::Left) {
    return [level, position, button] {
      if (plat::TrackedMenuWindows().size() <= level) return false;
      return Headless().Click(ItemCentre(level, position), button) != FALSE;
    };
  }
  static Step Hover(size_t level, int position) {
    return [level, position] {
      if (plat::TrackedMenuWindows().size() <= level) return false;
      Headless().MoveMouse(ItemCentre(level, position));
      return true;
    };
  }

  HINSTANCE m_module = nullptr;
  HWND m_owner = nullptr;
  std::vector<Step> m_steps;
  size_t m_next = 0;
  std::vector<UINT> m_commands;
  std::vector<UINT> m_updated;
};

TEST_F(MenuFixture, UpdateHandlersRunForEveryCommandBeforeTheMenuShows) {
  Step check = [this] {
    // Every command of the popup and its submenus, in menu order, before anything was shown.
    EXPECT_EQ(m_updated, (std::vector<UINT>{kPlay, kPause, kStop, kRepeat, kStretch, kFullScreen, kFirst, kSecond,
                                            kBoth, kLeft, kRight, kStereo, kHelp}));
    WriteSnapshot(plat::TrackedMenuWindows().at(0), "menu_context");
    return true;
  };
  EXPECT_EQ(Run({Key(VK_DOWN), check, Key(VK_ESCAPE)}), std::vector<UINT>{});
}

TEST_F(MenuFixture, KeysChooseSkippingSeparatorsAndGreyedItemsCannotBeChosen) {
  // Down selects Play (greyed: Enter does nothing), then Pause, Stop, over the separator Repeat.
  EXPECT_EQ(Run({Key(VK_DOWN), Key(VK_RETURN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)}),
            std::vector<UINT>{kRepeat});
  // Up from nothing wraps to the last item.
  EXPECT_EQ(Run({Key(VK_UP), Key(VK_RETURN)}), std::vector<UINT>{kHelp});
}

TEST_F(MenuFixture, MnemonicsAndArrowKeysWorkInSubmenus) {
  // "k" opens Karaoke with its first item selected; Down, Enter chooses Second.
  EXPECT_EQ(Run({Type("k"), Key(VK_DOWN), Key(VK_RETURN)}), std::vector<UINT>{kSecond});
  // Left closes the submenu again; Escape at the top dismisses the menu.
  EXPECT_EQ(Run({Type("c"), Key(VK_LEFT), Key(VK_ESCAPE)}), std::vector<UINT>{});
  // Right on a popup item opens it; a mnemonic in the submenu chooses there.
  EXPECT_EQ(Run({Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Type("s")}), std::vector<UINT>{kStereo});
}

// What a script reads and does while a menu is up: the menu as shown, and ending it as a click
// on one of its enabled commands would (one in a submenu that is not open too), or dismissed.
TEST_F(MenuFixture, TheTrackedMenuIsReadAsShownAndEndsAsIfClicked) {
  Step read = [] {
    std::shared_ptr<const plat::MenuView> view = plat::TrackedMenuView();
    if (!view) return false;
    EXPECT_EQ(view->items.size(), 13u);
    EXPECT_EQ(view->items[0].id, kPlay);
    EXPECT_TRUE(view->items[0].flags & MF_GRAYED) << "as the update handler left it";
    EXPECT_TRUE(view->items[4].flags & MF_CHECKED);
    EXPECT_EQ(view->items[8].popup->items[0].id, kFirst);
    EXPECT_FALSE(plat::EndTrackedMenu(kPlay)) << "a grey command cannot be chosen";
    EXPECT_FALSE(plat::EndTrackedMenu(999));
    return true;
  };
  Step choose = [] { return plat::EndTrackedMenu(kSecond) != FALSE; };
  EXPECT_EQ(Run({read, choose}), std::vector<UINT>{kSecond});
  EXPECT_EQ(plat::TrackedMenuView(), nullptr);
  EXPECT_FALSE(plat::EndTrackedMenu(0)) << "no menu is up";
  EXPECT_EQ(Run({[] { return plat::EndTrackedMenu(0) != FALSE; }}), std::vector<UINT>{});
}

TEST_F(MenuFixture, TheMouseChoosesOpensSubmenusAndDismisses) {
  EXPECT_EQ(Run({Click(0, 5)}), std::vector<UINT>{kStretch});
  // A click on the greyed Play changes nothing; hovering Audio Channel opens it.
  Step snapshot = [] {
    if (plat::TrackedMenuWindows().size() < 2) return false;
    WriteSnapshot(plat::TrackedMenuWindows().at(1), "menu_submenu");
    return true;
  };
  EXPECT_EQ(Run({Click(0, 0), Hover(0, 10), snapshot, Click(1, 1)}), std::vector<UINT>{kRight});
  // The right button chooses too when the menu allows it, and not otherwise.
  EXPECT_EQ(Run({Click(0, 4, plat::MouseButton::Right)}), std::vector<UINT>{kRepeat});
  EXPECT_EQ(Run({Click(0, 4, plat::MouseButton::Right), Key(VK_ESCAPE)}, TPM_LEFTALIGN), std::vector<UINT>{});
  // A press outside the menu dismisses it.
  Step outside = [] { return Headless().Click(CPoint(700, 600), plat::MouseButton::Left) != FALSE; };
  EXPECT_EQ(Run({outside}), std::vector<UINT>{});
}

TEST_F(MenuFixture, ASubmenuOpensOnceThePointerHasRestedAndStaysOpenWhileThePointerCrossesToIt) {
  // On the manual clock the script's 10 ms ticks are the only thing that moves time on.
  plat::ScopedManualClock clock;
  uint64_t hovered = 0, crossed = 0;
  uint64_t closedSeenAt = 0, openSeenAt = 0;
  HWND submenu = nullptr;
  Step hover = [&] {
    hovered = plat::NowMs();
    return Hover(0, 8)();
  };
  Step waitOpen = [&] {
    if (plat::TrackedMenuWindows().size() < 2) {
      closedSeenAt = plat::NowMs();
      return false;
    }
    openSeenAt = plat::NowMs();
    submenu = plat::TrackedMenuWindows()[1];
    return true;
  };
  // On the way into the submenu the pointer crosses Audio Channel; the Karaoke submenu stays.
  Step cross = [&] {
    Headless().MoveMouse(ItemCentre(0, 10));
    Headless().MoveMouse(ItemCentre(1, 1));
    crossed = plat::NowMs();
    return true;
  };
  Step rest = [&] { return plat::NowMs() >= crossed + 600; };
  Step stillOpen = [&] {
    EXPECT_EQ(plat::TrackedMenuWindows().size(), 2u);
    EXPECT_EQ(plat::TrackedMenuWindows().at(1), submenu);
    return true;
  };
  EXPECT_EQ(Run({hover, waitOpen, cross, rest, stillOpen, Click(1, 1)}), std::vector<UINT>{kSecond});
  // Closed at every tick until the delay had passed, open from the tick after it.
  EXPECT_GE(closedSeenAt - hovered, 390u);
  EXPECT_GE(openSeenAt - hovered, 400u);
  EXPECT_LE(openSeenAt - hovered, 420u);

  // A command rested on closes the open submenu after the delay too.
  Step toHelp = [] {
    Headless().MoveMouse(ItemCentre(0, 12));
    return true;
  };
  Step closed = [] { return plat::TrackedMenuWindows().size() == 1; };
  EXPECT_EQ(Run({Hover(0, 8), waitOpen, toHelp, closed, Key(VK_RETURN)}), std::vector<UINT>{kHelp});
}

TEST_F(MenuFixture, MenusFromResourcesChangeByCommandAndByPosition) {
  HMENU bar = LoadMenuA(m_module, MAKEINTRESOURCEA(204));
  ASSERT_NE(bar, nullptr);
  HMENU popup = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(popup), 13);
  EXPECT_EQ(GetMenuItemID(popup, 3), 0u);                    // a separator
  EXPECT_EQ(GetMenuItemID(popup, 8), static_cast<UINT>(-1));  // a popup
  // By command reaches into the submenus; the previous check state comes back.
  EXPECT_EQ(CheckMenuItem(popup, kLeft, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(popup, kRight, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_TRUE(GetMenuState(GetSubMenu(popup, 10), 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(popup, 99999, MF_CHECKED), static_cast<DWORD>(-1));
  char text[32] = {};
  EXPECT_EQ(GetMenuStringA(popup, kStop, text, sizeof(text), MF_BYCOMMAND), 10);
  EXPECT_STREQ(text, "&Stop\n\tESC");
  EXPECT_FALSE(DestroyMenu(popup));  // it belongs to the bar
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(popup));
  EXPECT_EQ(LoadMenuA(m_module, MAKEINTRESOURCEA(999)), nullptr);
  EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, m_owner, nullptr));
}

}  // namespace
}  // namespace dlgtest
