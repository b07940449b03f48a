#pragma once
// The class library's whole-window DC (frame and caption included): GetWindowDC on
// construction, ReleaseDC on destruction. Same threading and failure as CClientDC.
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
