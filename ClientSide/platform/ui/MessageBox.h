#pragma once
// Message boxes: real modal boxes the layer builds as dialogs (the icon asked for, the text
// wrapped to a readable width, OK or OK and Cancel), run on the calling thread's queue with the
// owner disabled meanwhile, in every presenter. And the beep that goes with them.
#include "platform/core/Types.h"

constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_OKCANCEL = 0x00000001u;
constexpr UINT MB_ICONHAND = 0x00000010u;
constexpr UINT MB_ICONQUESTION = 0x00000020u;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030u;
constexpr UINT MB_ICONASTERISK = 0x00000040u;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_TYPEMASK = 0x0000000Fu;
constexpr UINT MB_ICONMASK = 0x000000F0u;

// IDOK or IDCANCEL (an OK-only box gives IDOK for Escape and the close command too); 0 for a
// button set other than MB_OK and MB_OKCANCEL, a null text, or a box that could not be shown. A
// null caption is "Error".
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

// The box of the application: its name as the caption, owned by the calling thread's active
// window when there is one.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string `promptId` of the resource handle; 0 when there is none.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The layer has no sound device of its own: a beep rings the terminal bell when the process has
// one on stderr, and is counted. TRUE.
BOOL MessageBeep(UINT type);

namespace plat {
// Every MessageBeep so far, for tests.
unsigned BeepCount();
}  // namespace plat
