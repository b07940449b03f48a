#pragma once
// The class library's static object: a CWnd on a window of the static class (text, icon, sunken
// frame). Used on the static's thread.
#include "platform/ui/CWnd.h"

class CStatic : public CWnd {
 public:
  // The window-class form stays callable beside the class's own.
  using CWnd::Create;
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  // Gives the icon shown before; an SS_ICON static shows the new one.
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
};
