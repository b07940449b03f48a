#pragma once
// The class library's paint DC: BeginPaint on construction, EndPaint on destruction, for a
// window's WM_PAINT on the window's own thread. m_ps holds what BeginPaint filled in. When
// BeginPaint fails the object holds no DC and every drawing call on it fails.
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};
