#include "widgets/CStaticCounter.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/CTimeSpan.h"
#include "platform/gdi/WinGdi.h"

namespace {

// Segment bits of a glyph: a (top) b (upper right) c (lower right) d (bottom) e (lower left)
// f (upper left) g (middle).
constexpr BYTE kSegA = 0x80, kSegB = 0x40, kSegC = 0x20, kSegD = 0x10, kSegE = 0x08, kSegF = 0x04, kSegG = 0x02;

BYTE SegmentsOf(char character) {
  switch (character) {
    case '0': return 0xFC;
    case '1': return 0x60;
    case '2': return 0xDA;
    case '3': return 0xF2;
    case '4': return 0x66;
    case '5': return 0xB6;
    case '6': return 0xBE;
    case '7': return 0xE0;
    case '8': return 0xFE;
    case '9': return 0xF6;
    case '-': return 0x02;
    default: return 0;
  }
}

}  // namespace

void CStaticCounter::SetTime(int secs, int mins, int hours, long days, const CString& format) {
  // The span is a 32-bit count of seconds, so a huge value wraps exactly as the display always did.
  int64_t total = CTimeSpan(static_cast<LONG>(days), hours, mins, secs).GetTotalSeconds();
  CTimeSpan span(static_cast<LONGLONG>(static_cast<int32_t>(static_cast<uint32_t>(total))));
  m_strText = span.Format(format);
}

void CStaticCounter::SetMetrics(const CRect* pRect) {
  m_rect = *pRect;
  // Both metrics come from the bottom edge, not the height: the bar's rectangle starts at y = 2
  // and its strokes are measured from the surface's top.
  int h = m_rect.bottom;
  m_nThickness = std::max(static_cast<int>(h * 0.06), 1);
  m_nLength = std::max(static_cast<int>(h * 0.35), 1);
}

void CStaticCounter::Stroke(CDC* pDC, int x0, int y0, int x1, int y1) const {
  pDC->MoveTo(x0, y0);
  pDC->LineTo(x1, y1);
}

void CStaticCounter::DrawGlyph(CDC* pDC, char character, int x) const {
  const int L = m_nLength, t = m_nThickness;
  if (character == '.') {
    Stroke(pDC, x + 2 * t, 2 * L + 4 * t, x + L / 2, 2 * L + 4 * t);
    return;
  }
  if (character == ':') {
    Stroke(pDC, x + 4 * t, L, x + L / 2 + 2 * t, L);
    Stroke(pDC, x + 4 * t, 2 * L + t, x + L / 2 + 2 * t, 2 * L + t);
    return;
  }
  BYTE segments = SegmentsOf(character);
  if (segments & kSegA) Stroke(pDC, x + 2 * t, t, x + L, t);
  if (segments & kSegB) Stroke(pDC, x + L + t, 2 * t, x + L + t, L + 2 * t);
  if (segments & kSegC) Stroke(pDC, x + L + t, L + 4 * t, x + L + t, 2 * L + 3 * t);
  if (segments & kSegD) Stroke(pDC, x + 2 * t, 2 * L + 4 * t, x + L, 2 * L + 4 * t);
  if (segments & kSegE) Stroke(pDC, x + t, L + 4 * t, x + t, 2 * L + 3 * t);
  if (segments & kSegF) Stroke(pDC, x + t, 2 * t, x + t, L + 2 * t);
  if (segments & kSegG) Stroke(pDC, x + 2 * t, L + 3 * t, x + L, L + 3 * t);
}

void CStaticCounter::DrawDigits(CDC* pDC, const CRect* pRect) {
  if (!pDC || !pRect) return;
  SetMetrics(pRect);
  const int L = m_nLength, t = m_nThickness;
  LPCSTR text = m_strText;
  int x = m_rect.left;
  for (int i = 0; text[i]; ++i) {
    // A colon sits close to the digit before it, and the digit after a colon close to it.
    if (i > 0) x += text[i] == ':' ? L + t : text[i - 1] == ':' ? L + 1 : L + 4 * t;
    CPen pen(PS_SOLID, t, m_crColour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    DrawGlyph(pDC, text[i], x);
    if (pOldPen) pDC->SelectObject(pOldPen);
  }
}

void CStaticCounter::DrawAsText(CDC* pDC, const CRect* pRect) {
  if (!pDC || !pRect) return;
  SetMetrics(pRect);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_crColour);
  pDC->TextOut(m_rect.left, 0, m_strText);
}
