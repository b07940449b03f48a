#pragma once
// The class library's device context: a C++ object around an HDC that deletes a DC it holds
// when destroyed (window DCs are given back by CPaintDC and CClientDC instead). FromHandle gives
// a per-thread temporary wrapper for a DC no object holds. Like the DC itself, a CDC is used by
// one thread at a time.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPalette.h"
#include "platform/gdi/CPen.h"

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  // FALSE when this object already holds a DC or `dc` is null.
  BOOL Attach(HDC dc);
  HDC Detach();
  // The temporary wrapper of a DC; null for null or an unknown handle.
  static CDC* FromHandle(HDC dc);

  // A memory DC compatible with `dc` (null: with the screen).
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // Each answers what was selected before, as a temporary wrapper (TemporaryWrappers.h), or
  // null when the object cannot be selected.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  HGDIOBJ SelectObject(HGDIOBJ object);
  CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();

  // Fills with the colour, which also becomes the DC's background colour, as the class library
  // does it (through the background of an opaque text call).
  void FillSolidRect(LPCRECT rect, COLORREF colour);
  void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
  void FillRect(LPCRECT rect, CBrush* brush);
  BOOL Polygon(const POINT* points, int count);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL TextOut(int x, int y, LPCSTR text, int length);
  BOOL TextOut(int x, int y, const CString& text);
  CSize GetTextExtent(LPCSTR text, int length) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
              DWORD rop);

  int SetBkMode(int mode);
  int GetBkMode() const;
  COLORREF SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const;

  int GetClipBox(LPRECT rect) const;
  int GetDeviceCaps(int index) const;
  BOOL IsPrinting() const { return m_bPrinting; }

  HDC m_hDC = nullptr;        // where drawing goes
  HDC m_hAttribDC = nullptr;  // where attributes are read; the same DC for screen and memory
  BOOL m_bPrinting = FALSE;   // never set by the layer: it has no printers
};
