/*
 * Makes pens; the constructor drops CreatePen's result, so a failure shows only as a null handle.
 */
#include "platform/gdi/CPen.h"

CPen::CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  return Attach(::CreatePen(style, width, colour));
}

CPen* CPen::FromHandle(HPEN pen) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(pen)); }
