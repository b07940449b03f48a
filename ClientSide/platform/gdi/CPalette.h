#pragma once
// The class library's logical palette. The screen is true colour, so a palette only chooses the
// colour table of DIBs of 8 bits or fewer read with GetDIBits. Same threading as CGdiObject.
#include "platform/gdi/CGdiObject.h"

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const LOGPALETTE* palette);
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  // Null unless the handle is a palette's.
  static CPalette* FromHandle(HPALETTE palette);
};
