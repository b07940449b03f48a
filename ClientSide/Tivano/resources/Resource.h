#pragma once
// The resource ids of the control library: strings, the context menu and its commands, the
// dialogs and their controls, the cursor, the icon, the toolbox bitmap and the busy animation.
// The numbers are fixed: containers, pages and the code of the control refer to them.
#include "platform/core/Types.h"

// Strings.
constexpr UINT IDS_TIVANO = 1;              // "JOVPlayer1 Control": the control's type name
constexpr UINT IDS_TIVANO_PPG = 2;          // "JOVPlayer1 Property Page": the page's type name
constexpr UINT IDS_TIVANO_PPG_CAPTION = 200;  // "General": the page's caption
constexpr UINT IDS_ERR_QUARTZ_INIT = 61204;
constexpr UINT IDS_ERR_INVALID_FORMAT = 61205;
constexpr UINT IDS_ERR_CANNOT_PLAY = 61206;
constexpr UINT IDS_ERR_CANNOT_PAUSE = 61207;
constexpr UINT IDS_ERR_CANNOT_STOP = 61208;
constexpr UINT IDS_ERR_INVALID_SEEK = 61209;      // a seek the player refuses
constexpr UINT IDS_ERR_CANNOT_CONNECT = 61210;
constexpr UINT IDS_ERR_CANNOT_CREATE_STREAM = 61211;
constexpr UINT IDS_ERR_NOT_FOUND = 61212;
constexpr UINT IDS_ERR_SEEK_POSITION = 61213;     // a seek the graph refuses
constexpr UINT IDS_ERR_TIMED_OUT = 61214;
constexpr UINT IDS_ERR_VIDEO_WINDOW = 61215;
constexpr UINT IDS_HELP_URL = 61216;              // the help page's locator, not an error
constexpr UINT IDS_ERR_DISCONNECTED = 61217;
constexpr UINT IDS_ERR_NETWORK_FAILURE = 61218;
constexpr UINT IDS_ERR_AUTHENTICATION = 61219;
constexpr UINT IDS_ERR_INTERNAL_SERVER = 61220;   // "Internal Error %ld"
constexpr UINT IDS_ERR_PROTOCOL_MISSING = 61221;
constexpr UINT IDS_ERR_INTERNAL_GRAPH = 61222;    // "Internal Error %#lx"
constexpr UINT IDS_ERR_NOT_SUPPORTED = 61223;
constexpr UINT IDS_NETWORK_ERROR = 61224;         // the message of errors whose text has a number
constexpr UINT IDS_ERR_OUT_OF_MEMORY = 61225;

// The context menu and its commands.
constexpr UINT IDR_CONTEXTMENU = 204;
constexpr UINT ID_PLAY = 32768;
constexpr UINT ID_AUDIO_LEFT = 32769;
constexpr UINT ID_STOP = 32770;
constexpr UINT ID_PAUSE = 32771;
constexpr UINT ID_AUDIO_RIGHT = 32772;
constexpr UINT ID_REPEAT = 32773;
constexpr UINT ID_STRETCH_VIDEO = 32774;
constexpr UINT ID_AUDIO_STEREO = 32775;
constexpr UINT ID_KARAOKE_FIRST = 32779;
constexpr UINT ID_KARAOKE_SECOND = 32780;
constexpr UINT ID_KARAOKE_BOTH = 32781;
constexpr UINT ID_FULLSCREEN = 32787;
constexpr UINT ID_HELP = 57670;

// Dialogs.
constexpr UINT IDD_ABOUTBOX_TIVANO = 1;
constexpr UINT IDD_PROPPAGE_TIVANO = 200;
constexpr UINT IDD_VOLDLG = 201;
constexpr UINT IDD_ERRORDLG = 205;

// Controls of the property page (dialog 200).
constexpr int IDC_CHECK_SHOWCONTROLBAR = 203;
constexpr int IDC_CHECK_REPEAT = 204;
constexpr int IDC_CHECK_AUTOSTART = 205;
constexpr int IDC_CHECK_FULLSCREEN = 206;
constexpr int IDC_CHECK_STRETCHVIDEO = 207;
constexpr int IDC_CHECK_CONTEXTMENU = 208;
constexpr int IDC_EDIT_LOGO = 209;
constexpr int IDC_EDIT_MEDIAURL = 210;

// Controls of the volume popup (dialog 201).
constexpr int IDC_SLIDER_VOLUME = 201;
constexpr int IDC_CHECK_MUTE = 202;

// Controls of the error dialog (dialog 205); its Close button is IDOK.
constexpr int IDC_BUTTON_DETAILS = 211;
constexpr int IDC_STATIC_DETAILS = 212;
constexpr int IDC_STATIC_ICON = 214;
constexpr int IDC_EDIT_MESSAGE = 215;

// Pictures and the animation.
constexpr UINT IDC_HANDCURSOR = 204;   // the pointing hand of CursorType 2
constexpr UINT IDI_ABOUTDLL = 1;       // the module icon, shown in the About box
constexpr UINT IDB_TIVANO = 1;         // the toolbox bitmap
constexpr UINT IDR_BUSY_ANIMATION = 203;
