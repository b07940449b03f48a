#include "platform/ui/CClientDC.h"

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
  // Given back to the window system, which deletes it; the CDC part finds nothing to delete.
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  Detach();
}
