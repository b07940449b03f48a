#include "platform/ui/CPaintDC.h"

CPaintDC::CPaintDC(CWnd* window) : m_ps(), m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // Detached after EndPaint, which deletes the DC, so the CDC part finds nothing to delete.
  if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
  Detach();
}
