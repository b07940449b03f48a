#pragma once
// The class library's pen: solid (PS_SOLID) of a width and colour, or the null pen (PS_NULL).
// Same threading as CGdiObject.
#include "platform/gdi/CGdiObject.h"

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // Holds no handle when the pen cannot be made; the class library would throw instead.
  CPen(int style, int width, COLORREF colour);

  BOOL CreatePen(int style, int width, COLORREF colour);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  // Null unless the handle is a pen's.
  static CPen* FromHandle(HPEN pen);
};
