/*
 * Creates a button window and passes each call on to it as a message. The check, the pressed look
 * and the style live in the window, so the getters ask it every time.
 */
#include "platform/ui/CButton.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogManager.h"

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!plat::EnsureDialogClasses()) return FALSE;
  return CWnd::Create(kButtonClassName, caption, style, rect, parent, id);
}

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
// Only sets the mark: the parent gets no BN_CLICKED, unlike after a click.
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight ? 1 : 0); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw ? 1 : 0); }
