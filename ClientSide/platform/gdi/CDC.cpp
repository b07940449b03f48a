/*
 * Forwards the class library's drawing calls to the global functions, passing the held handle.
 * Drawing and changes of state go to m_hDC, while text measuring, colours, background mode and
 * device capabilities are read from m_hAttribDC; Attach and Detach set and clear the two together.
 * Selecting an object passes its raw handle down and wraps the previous handle on the way back, so
 * the pointers returned are wrappers found by handle.
 */
#include "platform/gdi/CDC.h"

#include "platform/gdi/BackgroundFill.h"
#include "platform/gdi/TemporaryWrappers.h"

CDC::~CDC() {
  // Derived destructors run before this one, so a window DC has already been released and detached
  // and m_hDC is null here.
  if (m_hDC) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
  // Refusing a second DC keeps the held handle from being overwritten and lost.
  if (m_hDC || !dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

CDC* CDC::FromHandle(HDC dc) { return plat::TemporaryDC(dc); }

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detached first: deleting the DC of a temporary wrapper frees the wrapper itself.
  return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pen) {
  // m_hObject is an HGDIOBJ, so the inner call picks the handle overload rather than this one.
  // CPen::FromHandle then checks the kind of the previous object; the brush, font and bitmap
  // overloads work the same way.
  return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject)))
               : nullptr;
}

CFont* CDC::SelectObject(CFont* font) {
  return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject)))
                : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return object ? CGdiObject::FromHandle(SelectObject(object->m_hObject)) : nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  if (!palette) return nullptr;
  // Dereferencing the palette lets its HPALETTE conversion supply the handle.
  return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
  if (!rect) return;
  ::SetBkColor(m_hDC, colour);
  // The colour has to be set before this call, because the fill takes it from the DC's background
  // colour. It is not restored afterwards.
  plat::FillWithBackground(m_hDC, *rect);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
  // Sizes become edges: x 10 and width 5 give a right edge of 15, which a RECT excludes, so the
  // columns are 10 to 14.
  CRect rect(x, y, x + width, y + height);
  FillSolidRect(&rect, colour);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  if (brush) ::FillRect(m_hDC, rect, *brush);
}

BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }

CPoint CDC::MoveTo(int x, int y) {
  // Initialised so that the result is a defined point even if the call does not fill it in.
  POINT previous = {0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

BOOL CDC::TextOut(int x, int y, LPCSTR text, int length) {
  return ::TextOut(m_hDC, x, y, text, length);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  return ::TextOut(m_hDC, x, y, text, text.GetLength());
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  // Stays 0 by 0 if the measuring call writes nothing.
  SIZE size = {0, 0};
  ::GetTextExtentPoint32(m_hAttribDC, text, length, &size);
  return CSize(size);
}

CSize CDC::GetTextExtent(const CString& text) const {
  return GetTextExtent(text, text.GetLength());
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 DWORD rop) {
  // A null source is passed on as a null DC, which leaves the decision to the global function.
  return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY,
                  rop);
}

int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

// Asks m_hDC, unlike the attribute getters above, because the clip belongs to the DC that is drawn
// on.
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
