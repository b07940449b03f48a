#pragma once
// The class library's button object: a CWnd on a window of the button class (push button, check
// box, group box). Used on the button's thread.
#include "platform/ui/CWnd.h"

class CButton : public CWnd {
 public:
  // The window-class form stays callable beside the class's own.
  using CWnd::Create;
  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};
