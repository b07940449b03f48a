/*
 * Makes solid brushes; the constructor drops the result, so callers check the handle instead.
 */
#include "platform/gdi/CBrush.h"

CBrush::CBrush(COLORREF colour) { CreateSolidBrush(colour); }

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }

CBrush* CBrush::FromHandle(HBRUSH brush) {
  return dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush));
}
