#include "widgets/COffscreenDC.h"

COffscreenDC::COffscreenDC(CDC* pDC, short nPenWidth, int nPenStyle, COLORREF crPen, CRect rect)
    : m_pDC(pDC), m_rect(rect), m_bMemDC(pDC && !pDC->IsPrinting()) {
  if (!pDC) return;
  if (!m_bMemDC) {
    // A printer gets the drawing directly: its own resolution is better than a screen bitmap's.
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    m_bPrinting = pDC->m_bPrinting;
    return;
  }
  if (!CreateCompatibleDC(pDC)) return;
  m_bContextCreated = TRUE;
  if (m_rect.IsRectNull()) pDC->GetClipBox(&m_rect);
  if (m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) {
    m_bBitmapCreated = TRUE;
    m_pOldBitmap = SelectObject(&m_bitmap);
  }
  auto pen = std::make_unique<CPen>(nPenStyle, nPenWidth, crPen);
  if (pen->GetSafeHandle()) {
    m_pPen = std::move(pen);
    m_pOldPen = SelectObject(m_pPen.get());
  }
}

COffscreenDC::~COffscreenDC() {
  if (!m_bMemDC) {
    // The handles are the target's; the base destructor must not delete them.
    m_hDC = m_hAttribDC = nullptr;
    return;
  }
  if (m_bContextCreated && m_bBitmapCreated)
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
  if (m_pOldBitmap) SelectObject(m_pOldBitmap);
  if (m_pPen) {
    if (m_pOldPen) SelectObject(m_pOldPen);
    m_pPen.reset();
  }
  // m_bitmap is deleted next, as a member, and the memory context by the base destructor.
}

BOOL COffscreenDC::IsReady() const { return m_bContextCreated && m_bBitmapCreated && m_pPen != nullptr; }
