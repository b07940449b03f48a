#include "platform/ui/DialogTemplate.h"
#include "resources/ModuleTables.h"
#include "resources/Resource.h"

namespace TivanoResources {

namespace {

using plat::DialogItemTemplate;
using plat::DialogTemplate;

constexpr const char* kDialogFont = "MS Sans Serif";
constexpr WORD kDialogPoints = 8;
// Every control of these dialogs is a visible child unless its row says otherwise.
constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;

// The About box, shown modally without a parent.
constexpr DialogItemTemplate kAboutItems[] = {
    {"STATIC", "", IDC_STATIC, kControl | SS_ICON, 0, 10, 10, 20, 20, IDI_ABOUTDLL},
    {"STATIC", "Tivano Control, Version 1.0", IDC_STATIC, kControl | SS_LEFT | WS_GROUP, 0, 40, 10,
     119, 8, 0},
    {"STATIC", "Copyright (C) JOV", IDC_STATIC, kControl | SS_LEFT | WS_GROUP, 0, 40, 25, 170, 8, 0},
    {"BUTTON", "OK", IDOK, kControl | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 221, 7, 32, 14, 0},
};

// The property page: a child of the property frame, which gives it its caption.
constexpr DWORD kCheckBox = kControl | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kLabel = kControl | SS_LEFT;
constexpr DWORD kField = kControl | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DialogItemTemplate kPropPageItems[] = {
    {"BUTTON", "Auto Start", IDC_CHECK_AUTOSTART, kCheckBox, 0, 22, 19, 80, 10, 0},
    {"BUTTON", "Enable Context Menu", IDC_CHECK_CONTEXTMENU, kCheckBox, 0, 107, 19, 90, 10, 0},
    {"BUTTON", "FullScreen", IDC_CHECK_FULLSCREEN, kCheckBox, 0, 22, 35, 80, 10, 0},
    {"BUTTON", "Repeat", IDC_CHECK_REPEAT, kCheckBox, 0, 107, 35, 90, 10, 0},
    {"BUTTON", "Show Control Bar", IDC_CHECK_SHOWCONTROLBAR, kCheckBox, 0, 22, 51, 80, 10, 0},
    {"BUTTON", "Stretch Video", IDC_CHECK_STRETCHVIDEO, kCheckBox, 0, 107, 51, 90, 10, 0},
    {"BUTTON", "", IDC_STATIC, kControl | BS_GROUPBOX, 0, 13, 11, 190, 59, 0},
    {"STATIC", "Logo : ", IDC_STATIC, kLabel, 0, 17, 76, 42, 8, 0},
    {"STATIC", "Media URL :", IDC_STATIC, kLabel, 0, 17, 98, 42, 8, 0},
    {"EDIT", "", IDC_EDIT_LOGO, kField, 0, 61, 76, 142, 14, 0},
    {"EDIT", "", IDC_EDIT_MEDIAURL, kField | ES_READONLY, 0, 61, 98, 142, 14, 0},
};

// The volume popup: loud at the top of the slider, the push-like Mute box under it.
constexpr DialogItemTemplate kVolumeItems[] = {
    {"msctls_trackbar32", "Slider1", IDC_SLIDER_VOLUME,
     kControl | WS_TABSTOP | TBS_VERT | TBS_LEFT | TBS_NOTICKS, 0, 1, 1, 22, 58, 0},
    {"BUTTON", "&Mute", IDC_CHECK_MUTE, kControl | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_NOTIFY,
     0, 1, 62, 22, 10, 0},
};

// The error dialog. The details panel comes first, so it lies below the other controls; the
// icon control gets the system warning icon when the dialog opens.
constexpr DialogItemTemplate kErrorItems[] = {
    {"STATIC", "", IDC_STATIC_DETAILS, kControl | SS_LEFT | WS_GROUP | SS_SUNKEN, 0, 12, 51, 238, 93, 0},
    {"BUTTON", "&Close", IDOK, kControl | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 209, 6, 41, 14, 0},
    {"BUTTON", "&Details >>", IDC_BUTTON_DETAILS, kControl | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED,
     0, 209, 23, 41, 14, 0},
    {"STATIC", "", IDC_STATIC_ICON, kControl | SS_ICON | SS_CENTERIMAGE, 0, 10, 6, 20, 20, 0},
    {"EDIT", "", IDC_EDIT_MESSAGE, kControl | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_TABSTOP,
     0, 43, 7, 160, 27, 0},
};

constexpr DialogTemplate kDialogs[] = {
    {IDD_ABOUTBOX_TIVANO, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 34, 22,
     260, 55, "About Tivano Control", kDialogPoints, kDialogFont, kAboutItems},
    {IDD_PROPPAGE_TIVANO, WS_CHILD | DS_SETFONT, 0, 0, 0, 217, 125, "", kDialogPoints, kDialogFont,
     kPropPageItems},
    // Created hidden: no WS_VISIBLE.
    {IDD_VOLDLG, WS_POPUP | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 26, 76, "", kDialogPoints, kDialogFont,
     kVolumeItems},
    // No system menu, and no position: the dialog is centred over its owner.
    {IDD_ERRORDLG, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 262, 155, "Player",
     kDialogPoints, kDialogFont, kErrorItems},
};

}  // namespace

std::span<const DialogTemplate> DialogTable() { return kDialogs; }

}  // namespace TivanoResources
