/*
 * Creates a trackbar window and turns each call into a trackbar message. Range, position and step
 * sizes are held by the window, so every getter asks it again.
 */
#include "platform/ui/CSliderCtrl.h"

#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogManager.h"

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!plat::EnsureDialogClasses()) return FALSE;
  return CWnd::Create(kTrackbarClassName, "", style, rect, parent, id);
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
  // Both limits share one 32-bit value, 16 bits each, so they must fit in -32768 to 32767. A
  // minimum of -10 travels as 0xFFF6.
  SendMessage(TBM_SETRANGE, redraw ? 1 : 0,
              MAKELPARAM(static_cast<WORD>(static_cast<short>(minimum)), static_cast<WORD>(static_cast<short>(maximum))));
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
  // Two separate messages, one for each end of the range.
  minimum = GetRangeMin();
  maximum = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
// TRUE asks the control to redraw at the new position.
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
// The setters for page and line size return the control's answer to the message.
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
