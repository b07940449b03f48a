#pragma once
// The demo of the layer's menus and dialogs with the control library's resources: an owner
// window that treats the context menu 204 as the control does, and dialogs 205 and 201 with a
// little behaviour of their own, each recording what reached it. Everything here belongs to the
// thread that runs the demo.
#include <utility>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/CDialog.h"

namespace displaytest {

constexpr COLORREF kDemoOwnerColor = RGB(20, 40, 110);
constexpr int kDemoMessage = 215, kDemoDetails = 211, kDemoIcon = 214, kDemoSlider = 201, kDemoMute = 202;

// What the owner window saw: the commands it got and the menus it opened.
struct DemoOwnerRecord {
  std::vector<UINT> commands;
  int menusOpened = 0;
};
DemoOwnerRecord& DemoOwnerLog();

// A visible popup owner window at `screenRect`: its update handler greys Pause and checks
// Repeat, and WM_CONTEXTMENU shows the first popup of menu 204 at the mouse point, or at the
// centre of the window for the keyboard. Clears the log.
HWND CreateDemoOwner(const CRect& screenRect);

// Dialog 205: the warning icon, a message the user may edit here, and the Details button
// enabled. Records the clicks its buttons send.
class DemoErrorDialog : public CDialog {
 public:
  explicit DemoErrorDialog(CWnd* owner) : CDialog(205, owner) {}
  CString m_message = "The file could not be opened.";
  std::vector<int> m_commands;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Dialog 201, modeless: its slider runs 0 to 100 from 50; it records what its slider and Mute
// box tell it, and hides itself when it loses activation.
class DemoVolumeDialog : public CDialog {
 public:
  std::vector<std::pair<WORD, WORD>> m_scrolls;  // code and position
  std::vector<int> m_commands;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

}  // namespace displaytest
