#pragma once
// The class library's device-dependent bitmap: the screen's 32-bit format, or monochrome when
// made compatible with a memory DC that still has its first, monochrome bitmap selected. Same
// threading as CGdiObject.
#include "platform/gdi/CGdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
 public:
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bitmap) const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  // Null unless the handle is a bitmap's.
  static CBitmap* FromHandle(HBITMAP bitmap);
};
