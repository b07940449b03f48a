#pragma once
// The class library's font: a description the layer sizes the platform's way on the installed
// face that stands in for it ("Arial" is Liberation Sans, "MS Sans Serif" DejaVu Sans). Same
// threading as CGdiObject.
#include "platform/gdi/CGdiObject.h"

class CDC;

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* font);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
  // `pointSize` in tenths of a point, at the DC's pixels per inch (the screen's without one).
  BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = nullptr);

  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  // Null unless the handle is a font's.
  static CFont* FromHandle(HFONT font);
};
