#include "platform/ui/CWindowDC.h"

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
  // Given back to the window system, which deletes it; the CDC part finds nothing to delete.
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  Detach();
}
