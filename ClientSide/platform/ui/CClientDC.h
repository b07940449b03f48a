#pragma once
// The class library's client-area DC: GetDC on construction, ReleaseDC on destruction. Usable
// from any thread; the window's backing store stays locked while the object lives. When GetDC
// fails the object holds no DC and every drawing call on it fails.
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};
