#pragma once
// The numbers the engine and the control share: the player states, the notification codes the
// engine sends with WM_PLAYERNOTIFY, the graph's notify message, and the engine's child window
// id. Constants only; a state's number equals the code that announces it.
#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

constexpr int PLAYER_NONE = 0;
constexpr int PLAYER_PLAYING = 4;
constexpr int PLAYER_PAUSED = 6;
constexpr int PLAYER_STOPPED = 7;

constexpr int PN_OPENING = 1;
constexpr int PN_OPENED = 2;
constexpr int PN_CLOSED = 3;
constexpr int PN_PLAYING = 4;
constexpr int PN_TICK = 5;
constexpr int PN_PAUSED = 6;
constexpr int PN_STOPPED = 7;         // value 1 when stopped for closing
constexpr int PN_POSITION = 8;        // value: the new position in whole seconds
constexpr int PN_REPEAT = 9;          // value: the repeat flag
constexpr int PN_REPEATCOUNT = 10;    // value: the repeat count
constexpr int PN_FINISHED = 11;
constexpr int PN_BUFFERING = 12;      // value: 0 when buffering starts, else the current state
constexpr int PN_ANIMATIONSTOP = 13;
constexpr int PN_SLIDER = 14;         // value: whether the seek bar may be enabled
constexpr int PN_FULLSCREENLOST = 15;
constexpr int PN_RECONNECTED = 16;
constexpr int PN_STREAMSWITCH = 17;   // value: the event's parameter
constexpr int PN_ERROR = 18;          // value: 1 when the error text carries a number

// The graph posts this to the engine's window when events are queued.
constexpr UINT WM_GRAPHNOTIFY = WM_USER + 13;
// The engine sends this to the control: wParam the code, lParam the value.
constexpr UINT WM_PLAYERNOTIFY = WM_USER + 14;
// The engine posts this to the control when the graph reports the end of a medium of known
// length, so the end is handled then and not at the next play tick.
constexpr UINT WM_PLAYERATEND = WM_USER + 0x52;

// The engine's window is the control's child with this id.
constexpr UINT IDC_PLAYER_WINDOW = 102;
