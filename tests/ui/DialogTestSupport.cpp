/*
 * Supplies the dialog tests with their templates, icon and animation, and implements the fixture
 * and the scripted dialog that use them. SetUp gathers the tables into one set, registers it for
 * this module and makes the module the resource handle, so that dialogs can be made by template
 * id; TearDown undoes both. A scripted dialog starts a timer as it initialises, and each tick runs
 * the current step until that step answers true. Its command handlers note what reached them
 * before CDialog acts on it.
 */
#include "ui/DialogTestSupport.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"

namespace dlgtest {
namespace {

using plat::DialogItemTemplate;

constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;

// The order of the items matters: Tab follows it, and WS_GROUP starts a new group for the arrow
// keys at the label and at OK. The label stands right before the name edit so that its mnemonic
// leads there.
const DialogItemTemplate kDemoItems[] = {
    {"Button", "Options", IDC_STATIC, kChildVisible | BS_GROUPBOX, 0, 7, 7, 120, 44, 0},
    {"Button", "&Auto Start", kAutoStart, kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 14, 19, 70, 10, 0},
    {"Button", "&Mute", kMute, kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_NOTIFY, 0, 14, 33, 40, 12, 0},
    {"Static", "&Name :", IDC_STATIC, kChildVisible | WS_GROUP | SS_LEFT, 0, 7, 58, 30, 8, 0},
    {"Edit", "", kName, kChildVisible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 40, 56, 87, 12, 0},
    {"Edit", "", kNotes, kChildVisible | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 7, 74, 120, 26, 0},
    {"Button", "OK", IDOK, kChildVisible | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 135, 7, 50, 14, 0},
    {"Button", "Cancel", IDCANCEL, kChildVisible | WS_TABSTOP, 0, 135, 24, 50, 14, 0},
};

const DialogItemTemplate kErrorItems[] = {
    {"Static", "", 212, WS_VISIBLE | WS_GROUP | SS_SUNKEN, 0, 12, 51, 238, 93, 0},
    {"Button", "&Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | kChildVisible, 0, 209, 6, 41, 14, 0},
    {"Button", "&Details >>", kDetails, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED | kChildVisible, 0, 209, 23, 41, 14, 0},
    {"Static", "", kIcon, SS_ICON | SS_CENTERIMAGE | kChildVisible, 0, 10, 6, 20, 20, 0},
    {"Edit", "", kNotes, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_TABSTOP | kChildVisible, 0, 43, 7, 160, 27, 0},
};

const DialogItemTemplate kAboutItems[] = {
    {"Static", "", IDC_STATIC, SS_ICON | kChildVisible, 0, 10, 10, 20, 20, 1},
    {"Static", "Tivano Control, Version 1.0", IDC_STATIC, SS_LEFT | kChildVisible, 0, 40, 10, 119, 8, 0},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | kChildVisible, 0, 221, 7, 32, 14, 0},
};

const DialogItemTemplate kChildItems[] = {
    {"Button", "Repeat", 204, kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 107, 35, 60, 10, 0},
};

const DialogItemTemplate kVolumeItems[] = {
    {"msctls_trackbar32", "Slider1", kSlider, kChildVisible | WS_TABSTOP | TBS_VERT | TBS_LEFT | TBS_NOTICKS, 0, 1, 1, 22, 58, 0},
    {"button", "&Mute", kMute, kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_NOTIFY, 0, 1, 62, 22, 10, 0},
};

// Positions and sizes are in dialog units. With this font the tests expect 6/4 pixels per unit
// across and 13/8 down, so 262 x 155 becomes 393 x 252 after rounding. The child dialog is the one
// with WS_CHILD and cannot be made without a parent.
const plat::DialogTemplate kDialogs[] = {
    {kVolumeDialog, WS_POPUP | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 26, 76, "", 8, "MS Sans Serif", kVolumeItems},
    {kDemoDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 192, 107, "Demo", 8,
     "MS Sans Serif", kDemoItems},
    {kErrorDialog, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 262, 155, "Player", 8,
     "MS Sans Serif", kErrorItems},
    {kAboutDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 34, 22, 260, 55,
     "About Tivano Control", 8, "MS Sans Serif", kAboutItems},
    {kChildDialog, WS_CHILD | DS_SETFONT, 0, 0, 0, 217, 125, "", 8, "MS Sans Serif", kChildItems},
};

// 16 rows of 16 characters; each character is a key that must have an entry in the palette below.
const char* const kIconRows[] = {
    "................", ".bbbbbbbbbbbbbb.", ".bwwwwwwwwwwwwb.", ".bwrrrrrrrrrrwb.", ".bwrrrrrrrrrrwb.",
    ".bwrrwwwwwwrrwb.", ".bwrrwwwwwwrrwb.", ".bwrrwwwwwwrrwb.", ".bwrrwwwwwwrrwb.", ".bwrrwwwwwwrrwb.",
    ".bwrrwwwwwwrrwb.", ".bwrrrrrrrrrrwb.", ".bwrrrrrrrrrrwb.", ".bwwwwwwwwwwwwb.", ".bbbbbbbbbbbbbb.",
    "................",
};
const plat::ArtColor kIconPalette[] = {
    {'.', 0, 0, 0, 0}, {'b', 0, 0, 0, 255}, {'w', 255, 255, 255, 255}, {'r', 0, 0, 255, 255}};
const plat::IconResource kIcons[] = {{1, {16, 16, kIconRows, kIconPalette}}};

// Four frames of 8 x 8 pixels, each one colour: red, green, blue, white.
plat::AnimationClip MakeClip() {
  plat::AnimationClip clip;
  clip.width = clip.height = 8;
  clip.frameMs = 30;
  const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  for (COLORREF color : colors) {
    std::vector<uint8_t> frame;
    // Four bytes per pixel in the order blue, green, red, zero, so the red frame repeats 0, 0,
    // 255, 0. 64 pixels make 256 bytes per frame.
    for (int i = 0; i < 64; ++i) frame.insert(frame.end(), {GetBValue(color), GetGValue(color), GetRValue(color), 0});
    clip.frames.push_back(frame);
  }
  return clip;
}

const plat::AnimationClip kClip = MakeClip();
// Holds the address of the clip, not a copy, so the clip needs static storage as the table does.
const plat::AnimationResource kAnimations[] = {{kClipId, &kClip}};

// Its value is never used; SetUp passes its address to get the handle of the module that contains
// it.
int s_anchor;

}  // namespace

void DialogTest::SetUp() {
  plat::ModuleResources resources;
  resources.dialogs = kDialogs;
  resources.icons = kIcons;
  resources.animations = kAnimations;
  m_module = plat::ModuleHandleOf(&s_anchor);
  // A failure here leaves SetUp at once, before the resource handle is changed.
  ASSERT_TRUE(plat::RegisterModuleResources(m_module, resources));
  AfxSetResourceHandle(m_module);
}

void DialogTest::TearDown() {
  // Cleared before the resources go, so the current resource handle never names a module whose
  // registration has ended.
  AfxSetResourceHandle(nullptr);
  EXPECT_TRUE(plat::UnregisterModuleResources(m_module));
}

BOOL ScriptedDialog::OnInitDialog() {
  // Runs first because it fills the controls from the members; the steps then find "first line" in
  // the notes.
  CDialog::OnInitDialog();
  // WM_TIMER comes only when no posted message or input is waiting, so what one step posts is
  // handled before the next step runs.
  SetTimer(1, 10, nullptr);
  return TRUE;
}

void ScriptedDialog::OnTimer(UINT_PTR id) {
  // The timer keeps firing after the last step, and those ticks end here.
  if (id != 1 || m_next >= m_steps.size()) return;
  // The index moves only after the step returns true, so a false answer repeats the step at the
  // next tick. A step that pumped messages itself could be entered again by a tick.
  if (m_steps[m_next](*this)) ++m_next;
}

void ScriptedDialog::DoDataExchange(CDataExchange* exchange) {
  // Only the demo dialog has these controls; with the others a failed exchange would keep OK
  // from ending the dialog.
  if (m_nIDTemplate != kDemoDialog) return;
  // The same calls serve both directions: they fill the controls at the start and read them back
  // on OK. Cancel does not read them, so typed text never reaches the members.
  DDX_Text(exchange, kName, m_name);
  DDX_Text(exchange, kNotes, m_notes);
  DDX_Check(exchange, kAutoStart, m_autoStart);
  DDX_Check(exchange, kMute, m_mute);
}

void ScriptedDialog::OnOK() {
  // Set before the base call, so it tells that OK was asked for even when a failed exchange keeps
  // the dialog open.
  m_okRan = true;
  CDialog::OnOK();
}

void ScriptedDialog::OnCancel() {
  m_cancelRan = true;
  CDialog::OnCancel();
}

BOOL ScriptedDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the control id and the high word the notification: a click on Mute adds {202,
  // BN_CLICKED}. Noted before the base call, which may already end the dialog.
  m_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
  return CDialog::OnCommand(wParam, lParam);
}

CPoint ScreenCentre(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect.CenterPoint();
}

// The click goes to a point on the screen, so the window must be visible and uncovered at its
// centre.
void ClickOn(HWND window) { uitest::Headless().Click(ScreenCentre(window), plat::MouseButton::Left); }

void WriteSnapshot(HWND window, const std::string& name) {
  // A failed write does not stop the step, so the script still gets to the key that closes the
  // dialog.
  EXPECT_TRUE(uitest::Headless().WritePng(window, "/tmp/" + name + ".png")) << name;
}

}  // namespace dlgtest
