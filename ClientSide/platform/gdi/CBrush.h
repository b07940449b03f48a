#pragma once
// The class library's brush; solid brushes only, as the system paints. Same threading as
// CGdiObject.
#include "platform/gdi/CGdiObject.h"

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Holds no handle when the brush cannot be made; the class library would throw instead.
  explicit CBrush(COLORREF colour);

  BOOL CreateSolidBrush(COLORREF colour);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  // Null unless the handle is a brush's.
  static CBrush* FromHandle(HBRUSH brush);
};
