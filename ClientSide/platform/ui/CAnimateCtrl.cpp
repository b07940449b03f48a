/*
 * Turns each call into a message to the animation window, which holds the clip and the playing
 * state; nothing is kept here. Create must come first, and it makes sure the window classes exist
 * before it makes the window.
 */
#include "platform/ui/CAnimateCtrl.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/IntResource.h"

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!plat::EnsureDialogClasses()) return FALSE;
  return CWnd::Create(kAnimateClassName, "", style, rect, parent, id);
}

BOOL CAnimateCtrl::Open(UINT clipId) {
  return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(clipId))));
}

BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeats) {
  // Going through int widens the sign: a `repeats` of 0xFFFFFFFF arrives as -1, the endless count,
  // on 64-bit too.
  return static_cast<BOOL>(SendMessage(ACM_PLAY, static_cast<WPARAM>(static_cast<intptr_t>(static_cast<int>(repeats))),
                                       MAKELPARAM(static_cast<WORD>(from), static_cast<WORD>(to))));
}

BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, 0)); }
BOOL CAnimateCtrl::IsPlaying() const { return static_cast<BOOL>(SendMessage(ACM_ISPLAYING)); }
