#pragma once
// The style bits that dialog templates carry: window styles, dialog styles and the styles of the
// controls the module's dialogs hold, with the platform's names and values. Templates are data
// written by modules at load time; the window system and the controls read the same bits when
// they create windows from a template. Plain constants, usable from any thread.
#include "platform/core/Types.h"

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_DLGFRAME = 0x00400000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x00000040u;
constexpr DWORD DS_MODALFRAME = 0x00000080u;

// Button styles: the low four bits say which kind of button, the rest are flags.
constexpr DWORD BS_PUSHBUTTON = 0x00000000u;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001u;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003u;
constexpr DWORD BS_GROUPBOX = 0x00000007u;
constexpr DWORD BS_PUSHLIKE = 0x00001000u;
constexpr DWORD BS_NOTIFY = 0x00004000u;

// Static styles: the low five bits say which kind of static, the rest are flags.
constexpr DWORD SS_LEFT = 0x00000000u;
constexpr DWORD SS_ICON = 0x00000003u;
constexpr DWORD SS_CENTERIMAGE = 0x00000200u;
constexpr DWORD SS_SUNKEN = 0x00001000u;

// Edit styles.
constexpr DWORD ES_MULTILINE = 0x00000004u;
constexpr DWORD ES_AUTOVSCROLL = 0x00000040u;
constexpr DWORD ES_AUTOHSCROLL = 0x00000080u;
constexpr DWORD ES_READONLY = 0x00000800u;

// Trackbar styles.
constexpr DWORD TBS_VERT = 0x00000002u;
constexpr DWORD TBS_LEFT = 0x00000004u;
constexpr DWORD TBS_NOTICKS = 0x00000010u;
