#pragma once
// Draws a short text, the control bar's running time, as seven-segment glyphs made of pen
// strokes scaled from a rectangle's bottom edge, or as plain text. Not a window: its owner holds
// it by value, sets its text and colour and draws it into an off-screen surface, on whichever
// thread paints (the owner serialises the calls).
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/CDC.h"

class CStaticCounter {
 public:
  // The colour a counter draws in until it is given one: the bar's time while it is enabled.
  static constexpr COLORREF kDefaultColour = RGB(175, 175, 255);

  CStaticCounter() = default;

  void SetText(const CString& text) { m_strText = text; }
  // The text becomes CTimeSpan(days, hours, mins, secs) formatted with `format`.
  void SetTime(int secs, int mins, int hours, long days, const CString& format);
  void SetColour(COLORREF colour) { m_crColour = colour; }

  const CString& GetText() const { return m_strText; }
  COLORREF GetColour() const { return m_crColour; }

  // Strokes every y from the surface's top (y = 0), whatever the rectangle's top; glyphs start
  // at the rectangle's left edge.
  void DrawDigits(CDC* pDC, const CRect* pRect);
  // TextOut at (left, 0), transparent, in the colour and the DC's current font.
  void DrawAsText(CDC* pDC, const CRect* pRect);

 private:
  void SetMetrics(const CRect* pRect);
  void DrawGlyph(CDC* pDC, char character, int x) const;
  void Stroke(CDC* pDC, int x0, int y0, int x1, int y1) const;

  CString m_strText = "0";
  COLORREF m_crColour = kDefaultColour;
  CRect m_rect;
  int m_nLength = 1;     // segment length L
  int m_nThickness = 1;  // stroke thickness t, also the pen width
};
