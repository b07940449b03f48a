#pragma once
// Shared pieces of the dialog, control and message-box tests: the test program's resources (the
// demo dialog, the error-style dialog, the about box, the context menu), a fixture that registers
// them as the resource handle for the test's life, and a dialog that runs a script of user input
// from its own timer while its modal loop runs.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CDialog.h"
#include "ui/UiTestSupport.h"

namespace dlgtest {

// Template ids and control ids of the test resources.
constexpr UINT kDemoDialog = 300;
constexpr UINT kErrorDialog = 205;
constexpr UINT kAboutDialog = 1;
constexpr UINT kChildDialog = 200;
constexpr UINT kVolumeDialog = 201;
constexpr int kSlider = 201;
constexpr UINT kClipId = 203;
constexpr int kAutoStart = 205;
constexpr int kMute = 202;
constexpr int kName = 209;
constexpr int kNotes = 215;
constexpr int kDetails = 211;
constexpr int kIcon = 214;

class DialogTest : public uitest::WatchedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HINSTANCE m_module = nullptr;
};

// A modal dialog that, once shown, runs one step of its script per tick of a 10 ms timer, each
// step after the input of the one before has been handled; a step that answers false runs again
// at the next tick (a wait). Records what reached OnOK, OnCancel and its commands.
class ScriptedDialog : public CDialog {
 public:
  using Step = std::function<bool(ScriptedDialog&)>;
  ScriptedDialog(UINT templateId, CWnd* parent, std::vector<Step> steps)
      : CDialog(templateId, parent), m_steps(std::move(steps)) {}

  CString m_name;
  CString m_notes = "first line";
  int m_autoStart = 0;
  int m_mute = 0;
  bool m_okRan = false;
  bool m_cancelRan = false;
  std::vector<std::pair<int, WORD>> m_commands;  // id and notification, in order

  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
};

// The centre of a window on the screen.
CPoint ScreenCentre(HWND window);
// Clicks the left button on the centre of the window.
void ClickOn(HWND window);

// Writes the window's snapshot to /tmp/<name>.png and fails the test when that does not work.
void WriteSnapshot(HWND window, const std::string& name);

}  // namespace dlgtest
