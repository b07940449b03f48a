#pragma once
// The fixed registration data of the module: the two ProgIDs, the control's OLEMISC_ bits and the
// category steps of the control's registration. Pure data and calls that may run on any thread.
#include "platform/com/Guid.h"

inline constexpr const char* kTivanoCtrlProgID = "JOVPlayer1.JOVPlayer1Ctrl.1";
inline constexpr const char* kTivanoPropPageProgID = "TIVANO.TivanoPropPage.1";

// OLEMISC_SETCLIENTSITEFIRST | OLEMISC_SIMPLEFRAME | OLEMISC_ACTIVATEWHENVISIBLE |
// OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE.
inline constexpr DWORD kTivanoCtrlMiscStatus = 0x30191;

// Creates the standard categories manager and registers the category with its description in
// locale 0x409 (truncated to 127 characters): the manager's creation error, or the call's result.
HRESULT AddComponentCategory(REFGUID catid, const char* description);
// Creates the manager and marks the class as implementing the category: the last result.
HRESULT MarkClassInCategory(REFCLSID clsid, REFGUID catid);
